// The catalog page as a user meets it: where the tree starts, the path box,
// folders holding FIFOs, Refresh after a copy, the divider between the tree
// and the preview, and the geography preview's tools: its own and the map
// window's (navigation, Identify Pro, callouts, reports, Select Features and
// Move).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidgetAction>

#include "callout/callout_element.h"
#include "callout/icallout_tool.h"
#include "catalog/catalog_settings.h"
#include "catalog/catalog_tab.h"
#include "catalog/gx_map_application.h"
#include "platform/catalog/gx_tree_widget.h"
#include "platform/catalog/gx_view.h"
#include "platform/carto/imap.h"
#include "platform/framework/command_bars.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/map_canvas.h"
#include "core/resource_text.h"
#include "platform/carto/igraphics_container.h"
#include "platform/geometry/ienvelope.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_report_section.h"
#include "report/report_manager.h"
#include "res/string_ids.h"
#include "tests/callout/callout_link_point.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/translated_fixture.h"
#include "res/dialog_ids.h"
#include "tests/catalog/catalog_data.h"
#include "tests/catalog/catalog_window_fixture.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
namespace ids = res::preview_dialog;
// Short name for the tree's control id, so the probe calls that choose or right-click in it read
// briefly. It is the catalog page's own constant, so it follows a renumbering there.
constexpr int tree = catalog::tree_control_id;
// Menu item id that the Refresh test picks from the tree's context menu. It is written out here,
// so it has to be kept equal to the id the menu really uses.
constexpr int refresh_item = 1027;

// Throws rather than asserts, because a gtest ASSERT can only stand in a function returning void.
// Callers therefore get a reference they need not check, and a missing or differently typed
// control ends the test with a message instead of a null dereference.
catalog::GxTreeWidget& tree_of(ui::window_probe& page)
{
    auto* found = dynamic_cast<catalog::GxTreeWidget*>(page.control(tree));
    if (!found)
        throw std::logic_error("the catalog page has no tree");
    return *found;
}

// Reads only the direct children of the first top-level item, in the order the tree shows them.
// Nothing deeper is visited, so the datasets inside city.gdb do not appear. A tree without a root
// gives an empty list, not an error.
std::vector<std::wstring> child_names(catalog::GxTreeWidget& widget)
{
    std::vector<std::wstring> names;
    if (QTreeWidgetItem* root = widget.topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            names.push_back(root->child(i)->text(0).toStdWString());
    return names;
}

// FIFOs where datasets' files would be, there before the desktop starts with
// this folder as its remembered catalog location.
class CatalogFifos : public CatalogWindowFixture {
protected:
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // ever does. A catalog that tried to read one of these would hang the start of the window
    // rather than report an error, so they have to exist before it opens.
    void before_start() override
    {
        // The folder is made first because mkfifo does not create parents, and one of the FIFOs
        // goes inside it.
        fs::create_directories(data_ / "fifo.gdb");
        for (const char* fifo : {"x.tif", "x.shp", "x.gpkg", "t.dbf", "fifo.gdb/a00000001.gdbtable"})
            ASSERT_EQ(::mkfifo((data_ / fifo).c_str(), 0600), 0) << fifo;
    }
};

TEST_F(CatalogFifos, TheWindowOpensAndTheCatalogLeavesThemOut)
{
    ASSERT_TRUE(window_->isVisible());
    ui::window_probe page(catalog_page());
    catalog::GxTreeWidget& widget = tree_of(page);
    EXPECT_EQ(widget.root_name(), data_.wstring());
    // The comparison is exact in both content and order. It fails if x.tif, x.shp, x.gpkg or t.dbf
    // is listed, and also if fifo.gdb is, whose one table file is a FIFO.
    const std::vector<std::wstring> expected{L"city.gdb", L"survey.gpkg", L"roads.shp"};
    EXPECT_EQ(child_names(widget), expected);
    // The parcels sit one level below the geodatabase, so the geodatabase is chosen first and the
    // dataset inside it second.
    page.choose(tree, L"city.gdb");
    page.choose(tree, L"parcels");
    page.choose(ids::view_list, L"Geography");
    EXPECT_GT(drawn_pixels(geography_picture(page)), 0);
    // The shapefiles beside the FIFOs are read without them.
    page.choose(tree, L"roads.shp");
    page.choose(ids::view_list, L"Description");
    settle();
    // The line break in the searched text pins the end of the value. The check on the row count
    // below relies on the same thing: "Rows: 2" alone would also be found in "Rows: 20". On
    // failure the whole description is printed.
    EXPECT_NE(page.state(catalog::description_control_id).text.find(L"Geometry: Polyline\n"), std::wstring::npos)
        << QString::fromStdWString(page.state(catalog::description_control_id).text).toStdString();
    EXPECT_NE(page.state(catalog::description_control_id).text.find(L"Rows: 2\n"), std::wstring::npos);
}

// Adds nothing to the window fixture, so its tests start with the plain catalog data and no FIFOs.
// It exists to give the suite its name.
class CatalogTree : public CatalogWindowFixture {};

TEST_F(CatalogTree, TheTreeStartsAtTheRememberedFolderAndThePathBoxOpensAnother)
{
    ui::window_probe page(catalog_page());
    catalog::GxTreeWidget& widget = tree_of(page);
    EXPECT_EQ(widget.topLevelItemCount(), 1);
    EXPECT_EQ(widget.root_name(), data_.wstring()) << "the tree does not start at the remembered place";
    EXPECT_EQ(page.state(catalog::path_control_id).text, data_.wstring());

    const fs::path other = dir_.path() / "other";
    // Makes a second full set of data in a folder the tree is not showing, so a changed root can
    // only come from the path box.
    make_catalog_data(other / "inner");
    auto* box = qobject_cast<QLineEdit*>(page.control(catalog::path_control_id));
    ASSERT_TRUE(box);
    page.type(catalog::path_control_id, (other / "inner" / "city.gdb").wstring());
    // Typing only fills the box; Return is what makes the page act on the text. That is why the
    // line edit itself is needed as the target of the key press.
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    // The path names a geodatabase, yet the root becomes the folder holding it. The geodatabase is
    // then the catalog's location and the tree's current item, which the next checks confirm
    // separately.
    EXPECT_EQ(widget.root_name(), (other / "inner").wstring());
    EXPECT_EQ(CGxMapApplication::get()->catalog()->Location()->FullName(), (other / "inner" / "city.gdb").wstring());
    ASSERT_TRUE(widget.currentItem());
    EXPECT_EQ(widget.currentItem()->text(0), QStringLiteral("city.gdb"));

    ui::dialog_driver driver;
    // The answer is queued before Return is pressed, because the message box opens while that key
    // press is being handled and has to be answered before the press returns.
    driver.answer_next_message_box(IDOK);
    page.type(catalog::path_control_id, (other / "nowhere").wstring());
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(driver.messages().size(), 1u) << "a wrong path was not told";
    EXPECT_EQ(widget.root_name(), (other / "inner").wstring()) << "a wrong path changed the tree";
}

class CatalogTreeStart : public CatalogGuiFixture {};

TEST_F(CatalogTreeStart, WithoutARememberedPlaceTheTreeStartsAtHome)
{
    // The tree is built on its own, with no catalog page around it and no location passed to it,
    // so its constructor alone decides where it starts.
    catalog::GxTreeWidget widget;
    EXPECT_EQ(widget.topLevelItemCount(), 1);
    EXPECT_EQ(QString::fromStdWString(widget.root_name()), QDir::homePath());
}

TEST_F(CatalogTree, RefreshShowsAShapefileCopiedInWhileRunning)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"roads.shp");
    page.choose(ids::view_list, L"Geography");
    // Proves that the preview draws the source shapefile, so a blank picture of the copy later
    // cannot be put down to the data.
    ASSERT_GT(drawn_pixels(geography_picture(page)), 0);
    // These three files are the mandatory parts of a shapefile: shapes, index and attributes.
    // Called without options, copy_file throws if the target exists, so a leftover copy would end
    // the test here.
    for (const char* extension : {".shp", ".shx", ".dbf"})
        fs::copy_file(data_ / (std::string("roads") + extension), data_ / (std::string("copied") + extension));
    ui::dialog_driver driver;
    // The choice is registered before the right click, since the menu opens during that click. The
    // pending count afterwards tells whether a window really opened and used it up; without that
    // check a menu that never appeared would look like a Refresh that did nothing.
    driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(refresh_item); });
    // The root is picked by the folder's last name, while root_name() gives the full path. For a
    // folder /tmp/a/data the item to click is "data".
    page.right_click(tree, data_.filename().wstring());
    EXPECT_EQ(driver.pending(), 0u) << "the context menu did not open";
    settle();
    page.choose(tree, L"copied.shp");
    EXPECT_GT(drawn_pixels(geography_picture(page)), 0) << "the geography preview of the new shapefile is blank";
    page.choose(ids::view_list, L"Table");
    settle();
    // The copy has to show as many rows as its source, and roads.shp has two, as its description
    // says in the FIFO test.
    EXPECT_EQ(page.state(catalog::table_control_id).items.size(), 2u)
        << "the table preview of the new shapefile is empty";
}

// Without Refresh: a shapefile another program makes in a listed folder
// shows, and one it removes goes, while the current item stays current.
TEST_F(CatalogTree, AShapefileMadeOrRemovedWhileRunningShowsWithoutRefresh)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"roads.shp");
    catalog::GxTreeWidget& widget = tree_of(page);
    // Reads the tree afresh at each call instead of keeping a list, so it can be polled while the
    // tree changes.
    auto listed = [&](const std::wstring& name) {
        const std::vector<std::wstring> names = child_names(widget);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // The watcher is told by the system shortly after the files change.
    auto wait_until = [&](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 120000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            settle();
        }
        return done();
    };
    // The name must be absent first, otherwise finding it later would prove nothing about the
    // watcher.
    ASSERT_FALSE(listed(L"made.shp"));
    for (const char* extension : {".shp", ".shx", ".dbf"})
        fs::copy_file(data_ / (std::string("roads") + extension), data_ / (std::string("made") + extension));
    EXPECT_TRUE(wait_until([&] { return listed(L"made.shp"); })) << "the new shapefile did not show";
    // The files go one at a time, so the tree may be told while only some are gone. The wait that
    // follows looks for the final state and does not mind how many updates lead to it.
    for (const char* extension : {".shp", ".shx", ".dbf"})
        fs::remove(data_ / (std::string("made") + extension));
    EXPECT_TRUE(wait_until([&] { return !listed(L"made.shp"); })) << "the removed shapefile still shows";
    // Both changes may rebuild the list of children. The current item has to survive that, not
    // merely some item with no name check: it must still be the roads chosen at the start.
    ASSERT_TRUE(widget.currentItem());
    EXPECT_EQ(widget.currentItem()->text(0), QStringLiteral("roads.shp"));
}

// The geography preview shows each dataset whole in its own coordinate
// system, whatever it showed before: counties in degrees after roads in UTM.
TEST_F(CatalogTree, TheGeographyPreviewShowsEachDatasetWholeInItsOwnSystem)
{
    // The conversion options write a shapefile in EPSG:4269, which is geographic NAD83, so its
    // coordinates are longitudes and latitudes in degrees.
    write_translated_fixture("us_counties_md_va_dc.geojson", data_ / "counties.shp",
                             {"-f", "ESRI Shapefile", "-t_srs", "EPSG:4269"});
    ui::window_probe page(catalog_page());
    // Choosing the root shows the folder itself, before any dataset is looked for below it.
    page.choose(tree, data_.filename().wstring());
    // The folder was listed before the counties were written: the tree
    // shows them once its watch has told it.
    const auto listed = [&] {
        const std::vector<std::wstring> names = child_names(tree_of(page));
        return std::find(names.begin(), names.end(), L"counties.shp") != names.end();
    };
    QElapsedTimer waited;
    waited.start();
    // The loop ends as soon as the name shows, and after two minutes at the latest. The assertion
    // after it asks again, which separates a found name from a timeout.
    while (!listed() && waited.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
    }
    ASSERT_TRUE(listed()) << "the counties written into the listed folder never showed";
    // Roads come first so that the map already has a coordinate system and an extent from another
    // dataset when the counties arrive.
    page.choose(tree, L"roads.shp");
    page.choose(ids::view_list, L"Geography");
    ASSERT_GT(drawn_pixels(geography_picture(page)), 0);
    page.choose(tree, L"counties.shp");
    const QImage picture = geography_picture(page);
    ASSERT_GT(drawn_pixels(picture), 0);
    auto* canvas = dynamic_cast<framework::MapCanvas*>(page.control(catalog::geography_control_id));
    ASSERT_TRUE(canvas && canvas->map());
    // Degrees, as the counties are stored.
    IEnvelopePtr full = IActiveViewPtr(canvas->map())->FullExtent();
    // These bounds tell the two systems apart beyond doubt. A latitude of 39.72 is about 4.4
    // million metres north in UTM, so a map that kept the roads' system would miss by far more
    // than the tolerance of 0.01.
    EXPECT_NEAR(full->XMin(), -83.68, 0.01);
    EXPECT_NEAR(full->YMax(), 39.72, 0.01);
    const carto::MapRect shown = canvas->navigation()->view().visible();
    // The visible rectangle has to contain the full extent, not equal it: the window's shape
    // seldom matches the data's, so one direction normally shows extra space. The 1e-9 only
    // absorbs rounding.
    EXPECT_LE(shown.xmin, full->XMin() + 1e-9);
    EXPECT_GE(shown.xmax, full->XMax() - 1e-9);
    EXPECT_LE(shown.ymin, full->YMin() + 1e-9);
    EXPECT_GE(shown.ymax, full->YMax() - 1e-9);
    picture.save(QString::fromStdString((screenshot_dir() / "catalog_geography_own_system.png").string()));
}

// Presses the left button on the divider's centre row, moves the pointer
// by `dy` and, unless told not to, releases it there.
class DividerDrag {
public:
    // Constructing the object is the press, so the drag has begun once the declaration is done.
    // There is no destructor to let go: the test must call release() itself. The divider is held
    // by reference and has to outlive the drag.
    DividerDrag(QWidget& divider) : divider_(divider), grab_(divider.rect().center())
    {
        QTest::mousePress(&divider_, Qt::LeftButton, Qt::NoModifier, grab_);
    }
    // The distance counts from the grab, not from the last move, so move(60) followed by move(40)
    // ends 40 rows below the start. It may lead far outside the divider.
    void move(int dy)
    {
        const QPointF to(grab_.x(), grab_.y() + dy);
        // A move reports no button as its cause but lists the left one as held, which is what
        // marks it as part of a drag. It is sent directly, so the divider has handled it when the
        // call returns.
        QMouseEvent event(QEvent::MouseMove, to, divider_.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&divider_, &event);
    }
    // Takes the distance from the grab as well, so it is given the same value as the last move to
    // let go where the pointer is.
    void release(int dy) { QTest::mouseRelease(&divider_, Qt::LeftButton, Qt::NoModifier, grab_ + QPoint(0, dy)); }
    // The grab's offset below the band's top edge.
    int offset() const { return grab_.y(); }
    // The pointer's row in the page.
    int page_row(int dy) const { return divider_.mapToParent(grab_).y() + dy; }

private:
    QWidget& divider_;
    QPoint grab_;
};

// Finds the line by its object name and gives null when there is none. The tests that expect null
// after a drag therefore require the line to be gone, not merely hidden.
QWidget* drag_line(QWidget& page)
{
    return page.findChild<QWidget*>(QStringLiteral("catalog_band_feedback"));
}

TEST_F(CatalogTree, TheDividerShowsALineWhileDraggedAndMovesOnRelease)
{
    ui::window_probe page(catalog_page());
    QWidget* divider = page.control(CCatalogTabDialog::splitter_id);
    ASSERT_TRUE(divider) << "no divider between the tree and the preview";
    QWidget* tree_window = page.control(tree);
    const int tree_height = tree_window->height();
    DividerDrag drag(*divider);
    drag.move(60);
    // Only a line shows where the band would go; nothing moves yet.
    QWidget* line = drag_line(page.widget());
    ASSERT_TRUE(line && line->isVisible()) << "no line while dragging";
    // The line starts one row below where the band's top edge would land. With the band's top at
    // row 300 and a grab 3 rows down, the pointer is at 363 after moving 60; less the offset that
    // is 360, and the line is at 361.
    EXPECT_EQ(line->y(), drag.page_row(60) - drag.offset() + 1);
    EXPECT_EQ(line->height(), 5);
    EXPECT_EQ(tree_window->height(), tree_height);
    page.save_png(screenshot_dir() / "catalog_divider_dragging.png");
    drag.release(60);
    settle();
    EXPECT_FALSE(drag_line(page.widget())) << "the line stayed after the drag";
    // The tree gains exactly the dragged distance, since the grab's offset is taken out again.
    // Moving by 60 must not give 60 plus the offset.
    EXPECT_EQ(tree_window->height(), tree_height + 60) << "the tree did not grow with the drag";
    const auto stored = catalog_settings::load_preview_height();
    ASSERT_TRUE(stored) << "the height was not remembered";
    // What is stored is the preview's height, not the tree's, so the sign turns round: the 60 rows
    // the tree gains are taken from the preview's default height.
    EXPECT_EQ(*stored, CCatalogTabDialog::default_preview_height - 60);
    page.save_png(screenshot_dir() / "catalog_divider_moved.png");
}

TEST_F(CatalogTree, ARightClickOrLosingTheWindowCancelsADividerDrag)
{
    ui::window_probe page(catalog_page());
    QWidget* divider = page.control(CCatalogTabDialog::splitter_id);
    ASSERT_TRUE(divider);
    QWidget* tree_window = page.control(tree);
    const int tree_height = tree_window->height();
    // This is an optional, and comparing it whole at the end covers both cases: nothing stored
    // before must leave nothing stored, and a stored height must stay the same.
    const auto stored_before = catalog_settings::load_preview_height();
    {
        DividerDrag drag(*divider);
        drag.move(40);
        // The right button goes down while the left one is still held, at the place the pointer
        // had reached.
        QTest::mousePress(divider, Qt::RightButton, Qt::NoModifier, divider->rect().center() + QPoint(0, 40));
        EXPECT_FALSE(drag_line(page.widget())) << "a right click left the drag going";
        // The left button still comes up after the cancel, as it would in a real hand. That late
        // release must not apply the move, which the heights at the end of the test show.
        drag.release(40);
    }
    {
        // A second drag starts from a fresh press, this time upwards, so the first cancel must
        // have left the divider able to be dragged again.
        DividerDrag drag(*divider);
        drag.move(-30);
        QEvent deactivate(QEvent::WindowDeactivate);
        // Deactivation is sent to the top-level window by hand, so the test does not depend on a
        // window manager really taking the focus away.
        QApplication::sendEvent(divider->window(), &deactivate);
        EXPECT_FALSE(drag_line(page.widget())) << "losing the window left the drag going";
        drag.release(-30);
    }
    settle();
    EXPECT_EQ(tree_window->height(), tree_height);
    EXPECT_EQ(catalog_settings::load_preview_height(), stored_before);
}

// The pointer is held between row 100 and 5 rows above the page's bottom;
// the tree's bottom edge follows it less the grab's offset.
TEST_F(CatalogTree, ADividerDragStopsAtRowOneHundredAndAboveThePagesBottom)
{
    ui::window_probe page(catalog_page());
    QWidget* divider = page.control(CCatalogTabDialog::splitter_id);
    ASSERT_TRUE(divider);
    QWidget* tree_window = page.control(tree);
    const int bottom = page.widget().height();
    // Both distances go far past the limits, so the result depends on the limit alone. On a page
    // 600 rows high with a grab 3 rows down, the tree's edge ends at 97 and then at 592. The
    // second drag starts where the first left the divider, which does not matter because the
    // expected edges are absolute.
    for (const auto& [dy, tree_bottom] : {std::pair{-5000, 100}, std::pair{5000, bottom - 5}}) {
        DividerDrag drag(*divider);
        drag.move(dy);
        drag.release(dy);
        settle();
        // The tree's height, taken as a row in the tree, is the edge just below its last row.
        // Mapped to the page it can be compared with the pointer's limits.
        const int tree_edge = tree_window->mapTo(&page.widget(), QPoint(0, tree_window->height())).y();
        EXPECT_EQ(tree_edge, tree_bottom - drag.offset()) << dy;
    }
}

// The parcels of city.gdb in the geography preview: its map window.
framework::MapCanvas* parcels_in_geography(ui::window_probe& page)
{
    page.choose(tree, L"city.gdb");
    page.choose(tree, L"parcels");
    page.choose(ids::view_list, L"Geography");
    return dynamic_cast<framework::MapCanvas*>(page.control(catalog::geography_control_id));
}

// Whether the preview bar's tool of that id shows as pressed.
bool tool_pressed(ui::window_probe& page, int id)
{
    for (QAction* action : page.widget().findChildren<QAction*>())
        if (action->property("ctrlId").toInt() == id)
            return action->isChecked();
    throw std::logic_error("the preview has no tool " + std::to_string(id));
}

TEST_F(CatalogTree, TheGeographyPreviewZoomsPansAndGoesBackToTheFullExtent)
{
    ui::window_probe page(catalog_page());
    auto* canvas = parcels_in_geography(page);
    ASSERT_TRUE(canvas);
    const QImage full = geography_picture(page);
    ASSERT_GT(drawn_pixels(full), 0);
    page.choose_menu_item(catalog::geography_zoom_in_id);
    EXPECT_EQ(canvas->tool(), framework::MapTool::zoom_in);
    const QPoint middle = canvas->rect().center();
    // A plain click without a drag is enough to zoom, and the comparison that follows asks only
    // that the picture changed, not by how much.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    const QImage zoomed = geography_picture(page);
    EXPECT_NE(zoomed, full) << "Zoom In did not change the preview";
    page.choose_menu_item(catalog::geography_full_extent_id);
    // Full Extent acts at once, with no click in the map. The pictures are compared pixel for
    // pixel, so the view has to return to exactly the extent it had at first.
    EXPECT_EQ(geography_picture(page), full) << "Full Extent did not go back";
    page.choose_menu_item(catalog::geography_pan_id);
    EXPECT_EQ(canvas->tool(), framework::MapTool::pan);
    page.save_png(screenshot_dir() / "catalog_geography_tools.png");
}

// The preview's bar shows the map window's own pictures for its tools.
TEST_F(CatalogTree, TheGeographyPreviewsToolsShowTheMapWindowsPictures)
{
    ui::window_probe page(catalog_page());
    ASSERT_TRUE(parcels_in_geography(page));
    const std::pair<int, int> tools[] = {{catalog::geography_zoom_in_id, framework::ids::zoom_in},
                                         {catalog::geography_zoom_out_id, framework::ids::zoom_out},
                                         {catalog::geography_pan_id, framework::ids::pan},
                                         {catalog::geography_full_extent_id, framework::ids::full_extent}};
    // Icons have no equality of their own, so both are rendered at 16 by 16 and compared as
    // images.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    for (const auto& [preview_id, window_id] : tools) {
        QAction* shown = nullptr;
        for (QAction* action : page.widget().findChildren<QAction*>())
            if (action->property("ctrlId").toInt() == preview_id)
                shown = action;
        ASSERT_TRUE(shown) << preview_id;
        // Rules out an empty icon first: two missing pictures would render alike and pass the
        // comparison.
        ASSERT_FALSE(shown->icon().isNull()) << preview_id;
        EXPECT_EQ(picture(shown->icon()), picture(window_->action(window_id)->icon())) << preview_id;
    }
    QWidget* bar = page.control(catalog::geography_tools_id);
    ASSERT_TRUE(bar);
    ui::save_window_png(*bar, screenshot_dir() / "catalog_geography_tool_pictures.png");
}

// The map window's Zoom In and Pan, chosen on its own bar, work inside the
// geography preview; the preview's own bar chooses again until the map
// window's tool changes.
TEST_F(CatalogTree, TheMapWindowsZoomInAndPanWorkInsideTheGeographyPreview)
{
    ui::window_probe page(catalog_page());
    auto* canvas = parcels_in_geography(page);
    ASSERT_TRUE(canvas);
    const QImage full = geography_picture(page);
    ASSERT_GT(drawn_pixels(full), 0);
    // The preview starts with no tool, so whatever it reports later was put there by the map
    // window's choice.
    ASSERT_EQ(canvas->tool(), framework::MapTool::none);

    window_->action(framework::ids::zoom_in)->trigger();
    ICommandItemPtr current = window_->application().CurrentTool();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->Name(), L"ZoomInTool");
    const QPoint middle = canvas->rect().center();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    // The canvas's tool is checked after the click, not after the trigger: choosing on the map
    // window sets the application's current tool, and the preview takes it over when the pointer
    // acts in it.
    EXPECT_EQ(canvas->tool(), framework::MapTool::zoom_in);
    EXPECT_TRUE(tool_pressed(page, catalog::geography_zoom_in_id)) << "the preview's bar does not show its tool";
    const carto::MapRect zoomed = canvas->navigation()->view().visible();
    const QImage zoomed_picture = geography_picture(page);
    EXPECT_NE(zoomed_picture, full) << "the map window's Zoom In did not zoom the preview";

    window_->action(framework::ids::pan)->trigger();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(canvas->tool(), framework::MapTool::pan);
    QTest::mouseMove(canvas, middle + QPoint(30, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + QPoint(30, 0));
    const carto::MapRect panned = canvas->navigation()->view().visible();
    // Dragging 30 pixels to the right pulls the map along, so the window looks further west and
    // its left edge gets a smaller x. The width must stay the same, since a pan does not change
    // the scale.
    EXPECT_LT(panned.xmin, zoomed.xmin) << "the map window's Pan did not move the preview";
    EXPECT_NEAR(panned.width(), zoomed.width(), zoomed.width() * 1e-9);

    // The preview's own bar still chooses while the map window's tool stays.
    page.choose_menu_item(catalog::geography_zoom_out_id);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(canvas->tool(), framework::MapTool::zoom_out);
    page.save_png(screenshot_dir() / "catalog_geography_host_tools.png");
}

// The Identify Pro tool, chosen on the map window's bar, identifies the
// preview's data where the preview is clicked, with its cursor over the
// preview; a click on the map window identifies the document's map again.
TEST_F(CatalogTree, TheMapWindowsIdentifyToolIdentifiesThePreviewsDataInsideTheGeographyPreview)
{
    ui::window_probe page(catalog_page());
    auto* canvas = parcels_in_geography(page);
    ASSERT_TRUE(canvas);
    ASSERT_GT(drawn_pixels(geography_picture(page)), 0);
    QAction* identify = window_->command_bars().find(L"Identify");
    ASSERT_TRUE(identify);
    identify->trigger();
    // The results window is expected as soon as the tool is chosen, before anything has been
    // clicked.
    QWidget* results = identify_results_window();
    ASSERT_TRUE(results) << "the Identify window did not open";
    ASSERT_TRUE(window_->application().CurrentTool());

    // The first thing over the preview: the north-east parcel (50 50, 90 90).
    const QPoint parcel = pixel_at(*canvas, 70, 70);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, parcel);
    // The canvas reports a tool it does not provide itself as custom; the callout and report tools
    // show up in the same way.
    EXPECT_EQ(canvas->tool(), framework::MapTool::custom);
    EXPECT_NE(canvas->cursor().shape(), Qt::ArrowCursor) << "the preview does not show the tool's cursor";
    EXPECT_EQ(identified_layers(*results), (std::vector<std::wstring>{L"parcels:1"}));
    // The preview's own bar shows none of its tools pressed.
    for (int id : {catalog::geography_zoom_in_id, catalog::geography_zoom_out_id, catalog::geography_pan_id})
        EXPECT_FALSE(tool_pressed(page, id)) << id;
    page.save_png(screenshot_dir() / "catalog_geography_identify.png");
    ui::window_probe(*results).save_png(screenshot_dir() / "catalog_geography_identify_results.png");

    // A click on a road in the map window identifies the document's map.
    ASSERT_TRUE(window_->add_data({(data_ / "roads.shp").wstring()}).empty());
    window_->settle();
    const QPoint road = pixel_at(*window_->canvas(), 25, 25);
    QTest::mouseClick(window_->canvas(), Qt::LeftButton, Qt::NoModifier, road);
    EXPECT_EQ(identified_layers(*results), (std::vector<std::wstring>{L"roads:1"}));
    // And the preview again.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, parcel);
    EXPECT_EQ(identified_layers(*results), (std::vector<std::wstring>{L"parcels:1"}));

    // Another dataset previewed: the parcels' results go with their layer,
    // and the window's layer list is the preview's again.
    page.choose(tree, L"roads.shp");
    settle();
    EXPECT_TRUE(identified_layers(*results).empty());
    const std::vector<std::wstring> layers = ui::window_probe(*results).state(res::identify_dlg::layer_choice).items;
    // The name is matched with its four leading spaces, so the layer has to appear at that
    // indentation in the list, not just anywhere in it.
    EXPECT_NE(std::find(layers.begin(), layers.end(), L"    roads"), layers.end()) << testing::PrintToString(layers);
}

// The callout tool, chosen on the map window's bar, shows the callout of the
// preview's feature on the preview's map, and its pin places it there: the
// document's map gets nothing.
TEST_F(CatalogTree, TheCalloutToolPlacesItsCalloutOnTheGeographyPreviewsMap)
{
    ui::window_probe page(catalog_page());
    auto* canvas = parcels_in_geography(page);
    ASSERT_TRUE(canvas);
    const QImage before = geography_picture(page);
    ASSERT_GT(drawn_pixels(before), 0);
    // The tool is there for a map with a feature layer.
    ASSERT_TRUE(window_->add_data({(data_ / "roads.shp").wstring()}).empty());
    // Brings the commands' enabled state up to date with the layer just added, before the test
    // asks whether the callout tool can be used.
    window_->command_bars().update();
    QAction* callouts = window_->command_bars().find(L"CalloutIdentify");
    ASSERT_TRUE(callouts && callouts->isEnabled());
    callouts->trigger();
    ASSERT_TRUE(window_->application().CurrentTool());
    // Asks the same command for its callout interface, which lets the test see the callout the
    // tool is showing without reading pixels.
    Private::ICalloutToolPtr tool(window_->command_bars().find_command(L"CalloutIdentify"));
    ASSERT_TRUE(tool);

    const QPoint parcel = pixel_at(*canvas, 70, 70);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, parcel);
    EXPECT_EQ(canvas->tool(), framework::MapTool::custom);
    // The cast gives null both when no callout is shown and when it is of another type, so one
    // check covers the two.
    com::ptr<CCalloutElement> shown(dynamic_cast<CCalloutElement*>(tool->preview().get()));
    ASSERT_TRUE(shown) << "the click in the preview showed no callout";
    EXPECT_NE(shown->body().plain_text().find(L"parcels4"), std::wstring::npos) << shown->body().plain_text();
    // The anchor is allowed to be off by one map unit, because the click falls on a whole pixel
    // and not exactly on 70, 70.
    EXPECT_NEAR(shown->anchor()->X(), 70, 1);
    EXPECT_NEAR(shown->anchor()->Y(), 70, 1);
    EXPECT_NE(geography_picture(page), before) << "the preview does not show the callout";
    page.save_png(screenshot_dir() / "catalog_geography_callout.png");

    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, callout_link_point(*shown, *canvas, L"#convert"));
    // Once pinned, the callout is no longer the tool's preview. From here on it can only be found
    // among the graphics of the map it was placed on.
    EXPECT_FALSE(tool->preview());
    // The container steps through its elements with a position of its own, so Reset has to come
    // first; otherwise the count would begin wherever an earlier walk stopped. Next gives null
    // after the last element, which ends the loop.
    const auto graphics_count = [](IMap* map) {
        long count = 0;
        IGraphicsContainerPtr container(map->BasicGraphicsLayer());
        container->Reset();
        while (container->Next())
            ++count;
        return count;
    };
    EXPECT_EQ(graphics_count(canvas->map().get()), 1) << "the pin did not place the callout on the preview's map";
    EXPECT_EQ(graphics_count(window_->document()->FocusMap().get()), 0);
}

// The report tool, chosen on the map window's bar, reports on the preview's
// features under a click in the preview.
TEST_F(CatalogTree, TheReportToolReportsOnTheGeographyPreviewsFeatures)
{
    ui::window_probe page(catalog_page());
    auto* canvas = parcels_in_geography(page);
    ASSERT_TRUE(canvas);
    ASSERT_GT(drawn_pixels(geography_picture(page)), 0);
    // This entry on the bar is a widget placed through an action, so the test sends the mouse to
    // the widget instead of triggering the action.
    auto* placed = qobject_cast<QWidgetAction*>(window_->command_bars().find(L"FeatureReport"));
    ASSERT_TRUE(placed && placed->defaultWidget());
    QWidget& button = *placed->defaultWidget();
    // "Simple Feature", the first template, reports on every layer under the click.
    ui::dialog_driver driver;
    driver.answer_next_message_box(1000);
    // Presses 5 pixels in from the right edge at half height, not in the middle: on a button 40
    // wide and 20 high that is (35, 10).
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(button.width() - 5, button.height() / 2));
    ASSERT_TRUE(window_->application().CurrentTool());
    // Choosing the tool must not open a report yet, so the viewer found below can only come from
    // the click in the preview.
    ASSERT_EQ(report_viewer(), nullptr);

    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, pixel_at(*canvas, 70, 70));
    EXPECT_EQ(canvas->tool(), framework::MapTool::custom);
    QWidget* viewer = report_viewer();
    ASSERT_TRUE(viewer) << "the click in the preview opened no report";
    EXPECT_TRUE(driver.messages().empty());
    // The features are read from the report behind the viewer, which names the layer exactly,
    // where a picture of the page could only be looked at.
    const auto& features = CReportManager::Existing()->Report()->DataSourceManager()->Features();
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(ILayerPtr(features[0].layer)->Name(), L"parcels");
    // This test adds nothing to the document, so any layer found there would have been put in by
    // the report.
    EXPECT_EQ(window_->document()->FocusMap()->LayerCount(), 0) << "the report reached the document's map";
    ui::window_probe(*viewer).save_png(screenshot_dir() / "catalog_geography_report.png");
    viewer->close();
}

// Select Features, chosen on the map window's bar, selects in the preview's
// map; Move, chosen while editing, says at the click that the preview's data
// does not move, over the picture without shrinking it, until another tool
// is chosen.
TEST_F(CatalogTree, SelectFeaturesSelectsInTheGeographyPreviewAndMoveSaysWhyItCannot)
{
    ui::window_probe page(catalog_page());
    auto* canvas = parcels_in_geography(page);
    ASSERT_TRUE(canvas);
    ASSERT_GT(drawn_pixels(geography_picture(page)), 0);
    // The document needs a layer of its own for two reasons: its selection must be seen to stay
    // empty, and the editing session below has to have something to edit.
    ASSERT_TRUE(window_->add_data({(data_ / "roads.shp").wstring()}).empty());
    const IMapPtr document_map = window_->document()->FocusMap();

    window_->action(framework::ids::select_features)->trigger();
    ICommandItemPtr current = window_->application().CurrentTool();
    ASSERT_TRUE(current) << "Select Features is not the application's current tool";
    EXPECT_EQ(current->Name(), L"SelectFeaturesTool");
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, pixel_at(*canvas, 70, 70));
    EXPECT_EQ(canvas->tool(), framework::MapTool::select);
    EXPECT_EQ(canvas->map()->SelectionCount(), 1) << "the click did not select the preview's parcel";
    EXPECT_EQ(document_map->SelectionCount(), 0);
    page.save_png(screenshot_dir() / "catalog_geography_selected.png");

    // Editing starts on the document's roads, its only layer, and before Move is triggered. The
    // preview's parcels are not part of that session.
    ASSERT_TRUE(window_->start_editing(document_map->Layer(0).get()));
    window_->action(framework::ids::move_features)->trigger();
    current = window_->application().CurrentTool();
    ASSERT_TRUE(current) << "Move is not the application's current tool";
    EXPECT_EQ(current->Name(), L"MoveFeaturesTool");
    auto* line = qobject_cast<QLabel*>(page.control(catalog::geography_notice_id));
    ASSERT_TRUE(line);
    // The notice exists already but stays hidden: choosing Move alone says nothing, only using it
    // in the preview does.
    EXPECT_FALSE(line->isVisible());
    // Size and extent are taken before the drag, while the notice is hidden, to be compared once
    // it shows.
    const QSize picture_size = canvas->size();
    const carto::MapRect extent = canvas->navigation()->view().visible();
    const QPoint from = pixel_at(*canvas, 70, 70);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(canvas, from + QPoint(20, 10));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 10));
    EXPECT_EQ(canvas->tool(), framework::MapTool::move_features);
    EXPECT_TRUE(line->isVisible()) << "the preview said nothing at the click";
    // Compared with the string resource rather than with a copy of its words, so rewording the
    // notice does not break the test.
    EXPECT_EQ(line->text().toStdWString(), load_string(res::str::preview_moves_refused));
    // Exact equality is meant here. The view must not be touched at all, so there is no rounding
    // to allow for.
    EXPECT_EQ(canvas->navigation()->view().visible().xmin, extent.xmin) << "the drag panned the preview";
    // Showing a label can ask for a new layout that runs only when events are handled. Without
    // this call the size would be read too early and would match even if the notice took room from
    // the picture.
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->size(), picture_size) << "the notice shrank the picture";
    page.save_png(screenshot_dir() / "catalog_geography_move_refused.png");

    // The pointer leaves the preview for the map window's bar, and comes back.
    QEvent leave(QEvent::Leave);
    // The event is sent by hand because no real pointer moves in the test. Move is still the
    // current tool at this point, so leaving alone has to hide the notice.
    QCoreApplication::sendEvent(canvas, &leave);
    EXPECT_FALSE(line->isVisible()) << "the Move notice stayed after the pointer left the preview";
    // The same drag again must bring the notice back: hiding it on leaving does not silence it for
    // good.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(canvas, from + QPoint(20, 10));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 10));
    EXPECT_TRUE(line->isVisible());
    window_->action(framework::ids::select_features)->trigger();
    // Entering carries the position three times: in the widget, in the window and on the screen.
    // No button is pressed after it, so the two checks below show that coming back with the
    // pointer is enough for the preview to take the new tool and drop the notice.
    QEnterEvent enter{QPointF(from), QPointF(from), QPointF(canvas->mapToGlobal(from))};
    QCoreApplication::sendEvent(canvas, &enter);
    EXPECT_EQ(canvas->tool(), framework::MapTool::select);
    EXPECT_FALSE(line->isVisible()) << "the Move notice stayed after Select Features was chosen";
    // Ends the editing session begun above, so the window is not closed in the middle of it.
    EXPECT_TRUE(window_->stop_editing());
}

}  // namespace
}  // namespace velkor::test
