// The Identify Pro tool as velkormap runs it: on the tool bar without a
// start-up note, its window opened by a click on the button, and clicks and
// drags on the map listed there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QWindow>

#include <ogr_spatialref.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core_ui/help_pages.h"
#include "identify/window/identify_dlg.h"
#include "platform/com/path_text.h"
#include "core/resource_source.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/framework/map_canvas.h"
#include "platform/geometry/ienvelope.h"
#include "platform/framework/map_navigation.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/picture_cursor.h"
#include "platform/ui/resource_images.h"
#include "res/dialog_ids.h"
#include "res/help_ids.h"
#include "res/picture_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/identify/identify_data.h"
#include "tests/support/left_wal.h"

namespace velkor::test {
namespace {

// Each test here runs the whole application window and checks what the Identify tool leaves in its
// results window and on the map canvas. Map positions become canvas pixels through the current
// view, synthetic mouse events go straight to the canvas, and the results are read back from the
// tree of the window found by its title. The fixture's window_ and dir_ are shared by the helpers
// and the tests. The order matters: start the application, add layers, fix extent and window size,
// then compute pixels, because a later change of view would make those pixels point elsewhere.
class IdentifyToolTest : public DesktopFixture {
protected:
    // As velkormap opens: shown offscreen and drawn once.
    void show_and_settle()
    {
        window_->resize(900, 700);
        // Set before show(), so that the window gets its size, layout and show events without
        // appearing on the screen.
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        window_->show();
        window_->settle();
    }


    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        auto* canvas = window_->canvas();
        // Qt reports the buttons still down after the event, so a release of the left button
        // carries none while a press or a move carries the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, held, keys);
        // sendEvent delivers at once, so the tool has handled the event when this returns and a
        // test can check the outcome on its next line.
        QApplication::sendEvent(canvas, &event);
    }

    // Takes map coordinates and gives canvas pixels, using the view as it is at the moment of the
    // call. Call it again after the extent or the window size has changed.
    QPoint device(double x, double y) const
    {
        const carto::ViewTransform view = window_->canvas()->navigation()->view();
        // The casts drop the fraction, so the pixel can lie just under one pixel from the exact
        // place on each axis.
        return {static_cast<int>(view.device_x(x)), static_cast<int>(view.device_y(y))};
    }

    // Looks for a visible top-level window by its title and returns null when there is none, which
    // the tests also use to show that the window is not open yet.
    static QWidget* results_window()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowTitle() == QStringLiteral("Identify Pro Results") && top->isVisible())
                return top;
        return nullptr;
    }

    // The names of the features listed under the first layer.
    static std::vector<std::wstring> features_listed(QWidget* results)
    {
        std::vector<std::wstring> names;
        // The search goes through all levels of child widgets and keeps the tree by its control
        // id. The count is checked first because an empty tree has no top-level item 0 to ask for
        // children.
        for (auto* tree : results->findChildren<QTreeWidget*>())
            if (tree->property("ctrlId").toInt() == res::identify_dlg::results_tree && tree->topLevelItemCount() > 0)
                for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
                    names.push_back(tree->topLevelItem(0)->child(i)->text(0).toStdWString());
        return names;
    }

    // Gives each layer as its name, a colon and the number of features below it, so two features
    // under zones read "zones:2". Comparing the whole vector also proves that no further layer is
    // listed.
    static std::vector<std::wstring> layers_listed(QWidget* results)
    {
        std::vector<std::wstring> lines;
        for (auto* tree : results->findChildren<QTreeWidget*>())
            if (tree->property("ctrlId").toInt() == res::identify_dlg::results_tree)
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    lines.push_back(tree->topLevelItem(i)->text(0).toStdWString() + L":" +
                                    std::to_wstring(tree->topLevelItem(i)->childCount()));
        return lines;
    }
};

TEST_F(IdentifyToolTest, TheToolOnTheBarListsWhatAClickAndADragHit)
{
    // start() comes before any use of window_, and it returns the start-up notes that are searched
    // here for the tool's name.
    for (const auto& note : start())
        EXPECT_EQ(note.find(L"VelkorPro.IdentifyTool"), std::wstring::npos);
    QAction* tool = window_->command_bars().find(L"Identify");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->text(), QStringLiteral("Identify Pro"));

    IdentifyData data(dir_.path());
    const IMxDocumentPtr document(window_->application().Document());
    // The expectations below rest on this stacking: wells above zones, and zones above parcels.
    for (const ILayerPtr& layer : {data.parcels, data.zones, data.wells})
        document->FocusMap()->AddLayer(layer);
    // Two pixels leave room for the fraction that device() drops: just under 1 pixel on each axis
    // is at most about 1.41 diagonally, so the click still reaches the well.
    document->put_SearchTolerancePixels(2);
    IActiveViewPtr(document->FocusMap())->put_Extent(IActiveViewPtr(document->FocusMap())->FullExtent());
    window_->resize(900, 700);
    window_->show();
    // Lets the pending resize and layout events run, so that device() works with the final size of
    // the canvas.
    QApplication::processEvents();

    ui::dialog_driver driver;
    // Shows that the window found after the trigger was opened by it and was not there before.
    EXPECT_EQ(results_window(), nullptr);
    tool->trigger();
    QWidget* results = results_window();
    ASSERT_TRUE(results);
    // A tool window of the map's window, so that a click on the map leaves it in front.
    EXPECT_EQ(results->parentWidget(), window_.get());
    EXPECT_EQ(results->windowType(), Qt::Tool);
    // A widget has a window handle only once its native window exists, so this is checked before
    // the handle is used.
    ASSERT_TRUE(results->windowHandle());
    EXPECT_EQ(results->windowHandle()->transientParent(), window_->windowHandle());

    // A click on the first well: wells on top, then the zone and the parcel below.
    const QPoint well = device(25, 25);
    mouse(QEvent::MouseButtonPress, well);
    mouse(QEvent::MouseButtonRelease, well);
    EXPECT_EQ(layers_listed(results), (std::vector<std::wstring>{L"wells:1"}));  // the top-most layer only
    // Named by the layer's text field, though nobody chose one.
    EXPECT_EQ(features_listed(results), (std::vector<std::wstring>{L"W1"}));

    // A drag over both parcels' border lists the rectangle's features of the top-most layer with some.
    mouse(QEvent::MouseButtonPress, device(45, 20));
    // From press to release the rectangle spans x 45 to 55 and y 20 down to 10. The well at 25, 25
    // lies outside it, so the wells layer gives nothing and the next layer down is listed.
    mouse(QEvent::MouseMove, device(50, 15));
    mouse(QEvent::MouseButtonRelease, device(55, 10));
    EXPECT_EQ(layers_listed(results), (std::vector<std::wstring>{L"zones:2"}));
    QApplication::processEvents();
    ui::save_window_png(*results, std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "identify_tool_results.png");
}

// Chooses the flash command from the context menu of a listed feature, then checks three things:
// one point is drawn on the canvas, the selection and the extent are untouched, and the drawing
// ends without further input.
TEST_F(IdentifyToolTest, FlashDrawsTheFeatureOnTheMapAndLeavesSelectionAndExtent)
{
    start();
    IdentifyData data(dir_.path());
    // The right click below finds its row by the text W1, so the layer is told which field names
    // its features.
    IFeatureLayerPtr(data.wells)->put_DisplayField(L"WELL");
    const IMxDocumentPtr document(window_->application().Document());
    for (const ILayerPtr& layer : {data.parcels, data.zones, data.wells})
        document->FocusMap()->AddLayer(layer);
    const IActiveViewPtr view(document->FocusMap());
    view->put_Extent(view->FullExtent());
    window_->resize(900, 700);
    window_->show();
    QApplication::processEvents();
    ui::dialog_driver driver;
    window_->command_bars().find(L"Identify")->trigger();
    QWidget* results = results_window();
    ASSERT_TRUE(results);
    const QPoint well = device(25, 25);
    mouse(QEvent::MouseButtonPress, well);
    mouse(QEvent::MouseButtonRelease, well);
    ASSERT_EQ(layers_listed(results), (std::vector<std::wstring>{L"wells:1"}));

    double before[4] = {};
    // Read after the click and before the menu command, so that only the flash lies between this
    // extent and the one compared with it.
    view->Extent()->QueryCoords(&before[0], &before[1], &before[2], &before[3]);
    ui::window_probe probe(*results);
    // The answer is queued before the right click, since the menu asks for its choice while that
    // click is being handled. The driver answers menus with the command's id just as it answers
    // message boxes.
    driver.answer_next_message_box(identify_menu::menu_flash);
    probe.right_click(res::identify_dlg::results_tree, L"W1");
    auto* canvas = window_->canvas();
    // The click may already have flashed the well, and still exactly one shape is expected. The
    // next line reads entry 0, so the test stops here if the list is empty.
    ASSERT_EQ(canvas->flashed().size(), 1u);
    EXPECT_EQ(canvas->flashed()[0]->GeometryType(), esriGeometryPoint);
    canvas->repaint();
    ui::save_window_png(*window_, std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "identify_flash.png");
    EXPECT_EQ(document->FocusMap()->SelectionCount(), 0);
    double after[4] = {};
    view->Extent()->QueryCoords(&after[0], &after[1], &after[2], &after[3]);
    // The four numbers are compared exactly: even a tiny shift of the extent counts as a change.
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));

    // It goes away by itself.
    QElapsedTimer waited;
    waited.start();
    // Events have to be processed for the flash to end. The loop stops as soon as the list is
    // empty, and the limit of 120000 ms, two minutes, turns a flash that never ends into a failure
    // instead of a hang.
    while (!canvas->flashed().empty() && waited.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(canvas->flashed().empty());
}

// Compares the location line with degrees computed independently by GDAL for the same pixels,
// first after choosing a format and then after a second click that must keep it.
TEST_F(IdentifyToolTest, TheLocationLineShowsDegreesOfEachClickOnAProjectedMap)
{
    start();
    IdentifyData data(dir_.path());  // in UTM zone 33N, a map in metres
    const IMxDocumentPtr document(window_->application().Document());
    for (const ILayerPtr& layer : {data.parcels, data.zones, data.wells})
        document->FocusMap()->AddLayer(layer);
    const IActiveViewPtr view(document->FocusMap());
    view->put_Extent(view->FullExtent());
    window_->resize(900, 700);
    window_->show();
    QApplication::processEvents();
    ui::dialog_driver driver;
    window_->command_bars().find(L"Identify")->trigger();
    QWidget* results = results_window();
    ASSERT_TRUE(results);
    ui::window_probe probe(*results);
    namespace ids = res::identify_dlg;

    // The format button shows its own picture.
    auto* format_button = qobject_cast<QPushButton*>(probe.control(ids::format_button));
    // qobject_cast gives null both for a missing control and for one that is not a push button, so
    // this covers the two cases.
    ASSERT_TRUE(format_button);
    EXPECT_EQ(format_button->icon().pixmap(16, 16).toImage(), ui::resource_bitmap(res::bmp::location_format).toImage());

    // Where GDAL puts the map points in WGS 84, the map's geographic system.
    OGRSpatialReference utm, wgs84;
    utm.importFromEPSG(32633);
    wgs84.importFromEPSG(4326);
    // Without this order GDAL would follow the EPSG definition of 4326 and give latitude first,
    // and the text built below would have its two numbers swapped.
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> to_wgs84(OGRCreateCoordinateTransformation(&utm, &wgs84));
    // Starts from the whole pixel that was clicked and not from the map coordinates passed to
    // device(), because the tool knows only the pixel. The view must be the same as at the click.
    const auto degrees_at = [&](QPoint at) {
        const carto::ViewTransform transform = window_->canvas()->navigation()->view();
        double x = transform.map_x(at.x()), y = transform.map_y(at.y());
        EXPECT_TRUE(to_wgs84->Transform(1, &x, &y));
        char text[96];
        // Longitude comes first, then two spaces, then latitude, each rounded to three decimals.
        // The line in the window has to match this character for character.
        std::snprintf(text, sizeof text, "%.3f  %.3f Decimal Degrees", x, y);
        return std::wstring(text, text + std::strlen(text));
    };

    const QPoint first = device(25, 25), second = device(75, 75);
    mouse(QEvent::MouseButtonPress, first);
    mouse(QEvent::MouseButtonRelease, first);
    // Queued first, because pressing the button opens the list of formats and waits for a choice.
    driver.answer_next_message_box(11);  // "Decimal Degrees"
    probe.press(ids::format_button);
    EXPECT_EQ(probe.state(ids::location_line).text, degrees_at(first));

    // A later click is shown too, in the same format.
    mouse(QEvent::MouseButtonPress, second);
    mouse(QEvent::MouseButtonRelease, second);
    EXPECT_EQ(probe.state(ids::location_line).text, degrees_at(second));
    // Were both texts equal, the check above could pass with a line that never changed after the
    // first click.
    EXPECT_NE(degrees_at(first), degrees_at(second));

    driver.answer_next_message_box(12);  // "Degrees Minutes Seconds"
    probe.press(ids::format_button);
    const std::wstring dms = probe.state(ids::location_line).text;
    // The three checks fix the layout: a degree sign occurs, the longitude ends in the seconds
    // mark and E followed by two spaces, and the latitude after it ends in N.
    EXPECT_NE(dms.find(L"\u00B0"), std::wstring::npos) << dms;
    EXPECT_NE(dms.find(L"\"E  "), std::wstring::npos) << dms;
    EXPECT_EQ(dms.back(), L'N') << dms;
    QApplication::processEvents();
    ui::save_window_png(*results, std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "identify_location_degrees.png");
}

TEST_F(IdentifyToolTest, ChosenItShowsItsCursorAndThePressedOneWhileTheButtonIsDown)
{
    start();
    IdentifyData data(dir_.path());
    const IMxDocumentPtr document(window_->application().Document());
    document->FocusMap()->AddLayer(data.wells);
    show_and_settle();
    ui::dialog_driver driver;
    framework::MapCanvas& canvas = *window_->canvas();
    // Renders a built-in cursor by its id, hot spot included, so that cursors are compared by
    // their pixels.
    const auto picture_of = [](unsigned id) {
        const auto cursor = resource_source::built_in().find_cursor(id);
        return cursor ? ui::picture_cursor(cursor->svg, cursor->hot_x, cursor->hot_y).pixmap().toImage() : QImage();
    };
    window_->command_bars().find(L"Identify")->trigger();
    ASSERT_EQ(canvas.tool(), framework::MapTool::custom) << "the tool never became current";
    EXPECT_EQ(canvas.cursor().pixmap().toImage(), picture_of(res::cursor::identify_normal));
    const QPoint well = device(25, 25);
    mouse(QEvent::MouseButtonPress, well);
    // Checked between press and release, the only time the pressed picture is expected; the
    // release has to bring the normal one back.
    EXPECT_EQ(canvas.cursor().pixmap().toImage(), picture_of(res::cursor::identify_pressed));
    mouse(QEvent::MouseButtonRelease, well);
    EXPECT_EQ(canvas.cursor().pixmap().toImage(), picture_of(res::cursor::identify_normal));
}

// The window is settled before the tool is chosen, and from the trigger to the release the test
// runs no event loop of its own. A tool that became ready only after a redraw or a queued event
// would miss this click.
TEST_F(IdentifyToolTest, TheFirstClickAfterChoosingTheToolIdentifies)
{
    start();
    IdentifyData data(dir_.path());
    IFeatureLayerPtr(data.wells)->put_DisplayField(L"WELL");
    const IMxDocumentPtr document(window_->application().Document());
    document->FocusMap()->AddLayer(data.wells);
    // As velkormap opens with data: shown and drawn once.
    show_and_settle();
    ui::dialog_driver driver;
    // Chosen, then clicked at once: no redraw, no event in between.
    window_->command_bars().find(L"Identify")->trigger();
    const QPoint well = device(25, 25);
    mouse(QEvent::MouseButtonPress, well);
    mouse(QEvent::MouseButtonRelease, well);
    QWidget* results = results_window();
    ASSERT_TRUE(results);
    ui::window_probe probe(*results);
    EXPECT_EQ(layers_listed(results), (std::vector<std::wstring>{L"wells:1"}));
    // The click has to fill the location line as well as the tree.
    EXPECT_FALSE(probe.state(res::identify_dlg::location_line).text.empty());
    // The row shown in the grid flashed on the map.
    EXPECT_EQ(window_->canvas()->flashed().size(), 1u);
}

// F1 in the results window, with the focus on its results: the tool's page.
TEST_F(IdentifyToolTest, FOneInTheResultsWindowOpensTheToolsPage)
{
    start();
    show_and_settle();
    ui::dialog_driver driver;
    window_->command_bars().find(L"Identify")->trigger();
    QWidget* results = results_window();
    ASSERT_TRUE(results) << "the Identify window did not open";
    ui::window_probe probe(*results);
    results->activateWindow();
    // The key press goes to the control with the focus, so the window is activated and the tree
    // focused before F1 is sent.
    probe.focus(res::identify_dlg::results_tree);
    probe.key(Qt::Key_F1);
    const auto shown = driver.shown();
    // The driver records an opened help page under the window name "help", with the help id as its
    // answer and the page's path as its text.
    const auto help = std::find_if(shown.begin(), shown.end(), [](const auto& r) { return r.window == "help"; });
    ASSERT_NE(help, shown.end()) << "F1 opened nothing";
    EXPECT_EQ(help->answer, static_cast<int>(res::help::identify));
    EXPECT_EQ(com::to_path(help->text), help_folder() / "identify.html");
    EXPECT_TRUE(driver.messages().empty());
}

// Another program's writer was killed with its last writes in the -wal of
// the GeoPackage: the map draws it and Identify lists its features, and the
// file, its -wal and its -shm stay as they were, also once the window closed.
TEST_F(IdentifyToolTest, DrawingAndIdentifyingLeaveAnotherWritersWalAsItWas)
{
    write_identify_data(dir_.path());
    const std::filesystem::path gpkg = dir_.path() / "identify.gpkg";
    leave_wal_frames(gpkg);
    const auto left = geopackage_files(gpkg);
    // Three entries are the GeoPackage, its -wal and its -shm. With fewer, the comparisons below
    // would not cover the state this test is about.
    ASSERT_EQ(left.size(), 3u);

    start_shown({com::path_text(gpkg / "wells")});
    const IMxDocumentPtr document(window_->application().Document());
    IActiveViewPtr(document->FocusMap())->put_Extent(IActiveViewPtr(document->FocusMap())->FullExtent());
    document->put_SearchTolerancePixels(2);
    window_->settle();
    {
        ui::dialog_driver driver;
        window_->command_bars().find(L"Identify")->trigger();
        QWidget* results = results_window();
        ASSERT_TRUE(results) << "the Identify window did not open";
        mouse(QEvent::MouseButtonPress, device(25, 25));
        mouse(QEvent::MouseButtonRelease, device(25, 25));
        EXPECT_EQ(features_listed(results), (std::vector<std::wstring>{L"W1"}));
    }
    // Compared once with the map still open and again after closing, because SQLite may write the
    // -wal back and delete it when the last connection closes.
    EXPECT_EQ(geopackage_files(gpkg), left);

    close_shown();
    // Destroys the window too, so that whatever it still held of the file is let go before the
    // last comparison.
    window_.reset();
    EXPECT_EQ(geopackage_files(gpkg), left);
}

}  // namespace
}  // namespace velkor::test
