// The desktop window itself as a user meets it with the product loaded:
// F1, closing, the pressed tool, the status line after a run.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "core_ui/help_pages.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/map_canvas.h"
#include "platform/ui/message_box_style.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/support/corpus.h"
#include "tests/support/desktop_without_programs.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::corpus_layer;
using velkor::test::copy_corpus_layer;
using velkor::test::CorpusStore;

class DesktopHostWindow : public DesktopFixture {
protected:
    void SetUp() override
    {
        data_ = framework::test::make_desktop_data(dir_.path());
        start_shown({com::path_text(data_.lots), com::path_text(data_.roads)});
        window_->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override { close_shown(); }

    framework::test::DesktopData data_;
};

// F1 in the map window, with the focus on the map (an extension's tool
// current) or in the table of contents, opens the map window's page.
TEST_F(DesktopHostWindow, FOneOpensTheMapWindowsPage)
{
    window_->command_bars().find(L"CalloutIdentify")->trigger();
    for (QWidget* focused : {static_cast<QWidget*>(window_->canvas()), static_cast<QWidget*>(window_->contents())}) {
        ui::dialog_driver driver;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_F1);
        const auto shown = driver.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].window, "help");
        const fs::path page = com::to_path(shown[0].text);
        EXPECT_EQ(page.filename(), "map_window.html");
        EXPECT_TRUE(fs::is_regular_file(page)) << page;
        EXPECT_TRUE(driver.messages().empty());
    }
}

// On a desktop with no program for web pages, F1 in the map window and in a
// tool dialog says which page could not be shown and where it is.
TEST_F(DesktopHostWindow, FOneWithNoProgramForWebPagesSaysWhereThePageIs)
{
    DesktopWithoutPrograms desktop;
    const std::wstring no_program = L"\n\nNo program for web pages is set up to show it.";
    window_->canvas()->setFocus();
    std::wstring main_text;
    QMessageBox::Icon main_icon = QMessageBox::NoIcon;
    answer_modal_windows([&] { QTest::keyClick(window_->canvas(), Qt::Key_F1); },
                         [&](QWidget& window) {
                             auto* box = qobject_cast<QMessageBox*>(&window);
                             if (!box)
                                 return;
                             main_text = box->text().toStdWString();
                             main_icon = box->icon();
                             box->grab().save(QString::fromStdString(
                                 (fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_help_not_opened.png").string()));
                             box->accept();
                         });
    EXPECT_TRUE(main_text.starts_with(L"The help page could not be opened:\n")) << com::utf8_from_wide(main_text);
    EXPECT_TRUE(main_text.ends_with(L"map_window.html" + no_program)) << com::utf8_from_wide(main_text);

    QAction* centroids = window_->command_bars().find(L"Shapes2Centroids");
    ASSERT_TRUE(centroids);
    window_->command_bars().update();
    std::wstring dialog_text;
    QMessageBox::Icon dialog_icon = QMessageBox::NoIcon;
    bool dialog_opened = false;
    answer_modal_windows([&] { centroids->trigger(); },
                         [&](QWidget& window) {
                             auto* box = qobject_cast<QMessageBox*>(&window);
                             if (!box) {
                                 // The tool dialog: F1 once this turn is over.
                                 dialog_opened = true;
                                 QPointer<QWidget> dialog(&window);
                                 QTimer::singleShot(0, &window, [dialog] {
                                     if (dialog && dialog->focusWidget())
                                         QTest::keyClick(dialog->focusWidget(), Qt::Key_F1);
                                     else if (dialog)
                                         QTest::keyClick(dialog, Qt::Key_F1);
                                     if (dialog)
                                         dialog->close();
                                 });
                                 return;
                             }
                             dialog_text = box->text().toStdWString();
                             dialog_icon = box->icon();
                             box->accept();
                         });
    EXPECT_TRUE(dialog_opened);
    const fs::path page = help_folder() / "shapes2centroids.html";
    EXPECT_EQ(dialog_text, L"The help page could not be opened:\n" + com::path_text(page) + no_program);
    // One kind of box for one kind of news, wherever F1 was pressed.
    EXPECT_EQ(main_icon, QMessageBox::Information);
    EXPECT_EQ(dialog_icon, QMessageBox::Information);
    EXPECT_FALSE(desktop.opener_ran());
}

std::vector<QWidget*> visible_windows()
{
    std::vector<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() != Qt::ToolTip && top->windowType() != Qt::Popup)
            shown.push_back(top);
    return shown;
}

// File > Exit with the Identify window open closes it with the map window,
// and nothing is left to keep the program running (velkormap_test runs the
// program itself to its end).
TEST_F(DesktopHostWindow, ExitClosesTheWindowsOfTheExtensionAndLeavesNothingOpen)
{
    QAction* identify = window_->command_bars().find(L"Identify");
    ASSERT_TRUE(identify);
    identify->trigger();
    QApplication::processEvents();
    ASSERT_EQ(visible_windows().size(), 2u);

    ui::dialog_driver driver;
    driver.answer_next_message_box(IDNO);
    window_->action(framework::ids::file_exit)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(visible_windows().empty());
}

// Whichever tool was chosen last, the window's or the extension's, is the
// one tool shown as pressed.
TEST_F(DesktopHostWindow, ExactlyTheChosenToolShowsAsPressed)
{
    namespace ids = framework::ids;
    QAction* identify = window_->command_bars().find(L"Identify");
    QAction* callout = window_->command_bars().find(L"CalloutIdentify");
    ASSERT_TRUE(identify && callout);
    const std::vector<QAction*> tools = {window_->action(ids::zoom_in),
                                         window_->action(ids::zoom_out),
                                         window_->action(ids::pan),
                                         window_->action(ids::select_features),
                                         identify,
                                         callout};
    ui::dialog_driver driver;
    for (QAction* chosen : {window_->action(ids::zoom_in), identify, window_->action(ids::pan), callout,
                            window_->action(ids::zoom_in), callout, identify}) {
        chosen->trigger();
        QApplication::processEvents();
        for (QAction* tool : tools)
            EXPECT_EQ(tool->isChecked(), tool == chosen)
                << tool->text().toStdString() << " after " << chosen->text().toStdString();
    }
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_one_tool_pressed.png");
}

// A run whose dialog the user cancelled is said to be cancelled.
TEST_F(DesktopHostWindow, TheStatusLineSaysCancelledWhenTheDialogWasCancelled)
{
    QAction* centroids = window_->command_bars().find(L"Shapes2Centroids");
    ASSERT_TRUE(centroids);
    window_->command_bars().update();
    ASSERT_TRUE(centroids->isEnabled());
    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        w.press(IDCANCEL);
    });
    centroids->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(window_->status_text(framework::ids::status_message), QStringLiteral("Shapes to Centroids cancelled."));
}

// The corpus states in Albers, copied, as the window shows them.
class DesktopHostRefresh : public DesktopFixture {
protected:
    void TearDown() override { close_shown(); }

    // The point of longitude and latitude in the window's picture.
    QPoint on_picture(double lon, double lat)
    {
        OGRSpatialReference degrees, albers;
        degrees.importFromEPSG(4326);
        albers.importFromEPSG(5070);
        degrees.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        albers.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(&degrees, &albers));
        double x = lon, y = lat;
        EXPECT_TRUE(transform && transform->Transform(1, &x, &y));
        const carto::ViewTransform view = window_->canvas()->navigation()->view();
        return {int(std::lround(view.device_x(x))), int(std::lround(view.device_y(y)))};
    }

    bool drawn_at(double lon, double lat)
    {
        return window_->canvas()->picture().pixelColor(on_picture(lon, lat)) != QColor(Qt::white);
    }
};

// Another program writes the states anew as Texas alone (removing the old
// files first, as ogr2ogr -overwrite does). F5, the Refresh of the View
// menu, draws the map again from the data as it is now.
TEST_F(DesktopHostRefresh, FFiveDrawsTheMapAgainFromTheDataAsItIsNow)
{
    VELKOR_REQUIRE_CORPUS();
    const fs::path states = copy_corpus_layer(CorpusStore::shapefile, "states", dir_ / "data");
    start_shown({com::path_text(states)});
    window_->activateWindow();
    QApplication::processEvents();
    QAction* refresh = window_->action(framework::ids::refresh);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->shortcut(), QKeySequence(Qt::Key_F5));
    QMenu* view = nullptr;
    for (QAction* item : window_->menuBar()->actions())
        if (item->text() == QStringLiteral("&View"))
            view = item->menu();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->actions().contains(refresh));
    view->ensurePolished();
    view->adjustSize();
    view->grab().save(QString::fromStdString(
        (fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_view_menu_with_refresh.png").string()));
    EXPECT_TRUE(drawn_at(-119.5, 37.5)) << "California";
    EXPECT_TRUE(drawn_at(-99.0, 31.0)) << "Texas";

    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> stored(GDALDataset::Open(corpus_layer(CorpusStore::shapefile, "states").c_str(),
                                                              GDAL_OF_VECTOR | GDAL_OF_READONLY));
        ASSERT_TRUE(stored);
        OGRLayer* all = stored->GetLayer(0);
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
        ASSERT_EQ(driver->Delete(states.c_str()), CE_None);
        std::unique_ptr<GDALDataset> written(driver->Create(states.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(written);
        OGRLayer* texas = written->CreateLayer("states", all->GetSpatialRef(), wkbPolygon, nullptr);
        ASSERT_TRUE(texas);
        OGRFeatureDefn* fields = all->GetLayerDefn();
        for (int i = 0; i < fields->GetFieldCount(); ++i)
            ASSERT_EQ(texas->CreateField(fields->GetFieldDefn(i)), OGRERR_NONE);
        all->SetAttributeFilter("name = 'Texas'");
        for (auto& feature : *all) {
            OGRFeature copy(texas->GetLayerDefn());
            ASSERT_EQ(copy.SetFrom(feature.get()), OGRERR_NONE);
            ASSERT_EQ(texas->CreateFeature(&copy), OGRERR_NONE);
        }
        ASSERT_EQ(texas->GetFeatureCount(), 1);
    }
    refresh->trigger();
    window_->settle();
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_refresh_after_another_program.png");
    EXPECT_FALSE(drawn_at(-119.5, 37.5)) << "California, gone from the data";
    EXPECT_TRUE(drawn_at(-99.0, 31.0)) << "Texas";
}

}  // namespace
}  // namespace velkor::test
