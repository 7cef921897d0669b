// The feature report tool as a user meets it in the desktop window: its
// button and drop-down of templates, two features picked with one click,
// the report in the viewer with its pages, and those pages printed to PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QEventLoop>
#include <QImage>
#include <QPalette>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "platform/com/path_text.h"
#include "core/product.h"
#include "core/resource_source.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/map_canvas.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/tool_events.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/picture_cursor.h"
#include "platform/ui/message_box_style.h"
#include "platform/win/registry_key.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_report_section.h"
#include "report/lx_resources.h"
#include "report/report_manager.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/support/pdf_pages.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

void press_at(QWidget& widget, QPoint point, bool release = true)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, widget.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    if (!release)
        return;
    QMouseEvent up(QEvent::MouseButtonRelease, point, widget.mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&widget, &up);
}

QWidget* report_viewer()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("Dlg_ReportView") && top->isVisible())
            return top;
    return nullptr;
}

class FeatureReportTool : public DesktopFixture {
protected:
    void SetUp() override
    {
        data_ = framework::test::make_desktop_data(dir_.path());
        notes_ = start_shown({com::path_text(data_.parcels), com::path_text(data_.wells)});
    }

    void TearDown() override { close_shown(); }

    QWidget* tool_button()
    {
        auto* placed = qobject_cast<QWidgetAction*>(window_->command_bars().find(L"FeatureReport"));
        return placed ? placed->defaultWidget() : nullptr;
    }

    // The template of that item of the tool button's drop-down; false without the button.
    bool choose_template(ui::dialog_driver& driver, int item)
    {
        QWidget* button = tool_button();
        if (!button)
            return false;
        driver.answer_next_message_box(item);
        press_at(*button, QPoint(button->width() - 5, button->height() / 2), false);
        return true;
    }

    // A click on the map window at a map point.
    void click_map(double x, double y)
    {
        framework::MapCanvas& canvas = *window_->canvas();
        const carto::ViewTransform view = canvas.navigation()->view();
        press_at(canvas, QPoint(static_cast<int>(view.device_x(x)), static_cast<int>(view.device_y(y))));
    }

    std::vector<std::wstring> notes_;
    framework::test::DesktopData data_;
};

TEST_F(FeatureReportTool, StandsOnTheToolBarWithItsCaptionAndTheChosenTemplate)
{
    for (const std::wstring& note : notes_)
        EXPECT_EQ(note.find(L"FeatureReportTool"), std::wstring::npos) << note;
    // The core library gave the engine its resource library when it loaded.
    EXPECT_TRUE(lx::uses_resource_module());
    QWidget* button = tool_button();
    ASSERT_TRUE(button);
    // The tip is the caption with the chosen template.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Revudoz Adazod [Simple Feature]"));
    ui::save_window_png(*button->parentWidget(), fs::path(VELKOR_SCREENSHOT_DIR) / "feature_report_tool_bar.png");
}

TEST_F(FeatureReportTool, TwoFeaturesPickedWithOneClickAreReportedInTheViewerAndPrintedToPdf)
{
    QWidget* button = tool_button();
    ASSERT_TRUE(button);
    // The drop-down lists the templates of the data folder in name order;
    // "Simple Feature" (first) reports on every layer under the click.
    ui::dialog_driver driver;
    driver.answer_next_message_box(1000);
    press_at(*button, QPoint(button->width() - 5, button->height() / 2), false);
    ASSERT_FALSE(driver.shown().empty());
    EXPECT_EQ(driver.shown().back().window, "popup_menu");
    EXPECT_EQ(report_viewer(), nullptr);

    // The well at (5, 5) stands in the first parcel.
    click_map(5, 5);
    QWidget* viewer = report_viewer();
    ASSERT_TRUE(viewer) << "the report viewer never opened";
    EXPECT_TRUE(driver.messages().empty());
    CLxReportSection& report = *CReportManager::Existing()->Report();
    const auto& features = report.DataSourceManager()->Features();
    ASSERT_EQ(features.size(), 2u);
    std::set<std::wstring> layers;
    for (const auto& feature : features)
        layers.insert(ILayerPtr(feature.layer)->Name());
    EXPECT_EQ(layers, (std::set<std::wstring>{L"parcels", L"wells"}));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Revudoz Adazod - Simple Feature"));
    ui::window_probe probe(*viewer);
    EXPECT_EQ(report.PageCount(), 1);
    EXPECT_EQ(probe.state(res::str::view_page_count_pane).text, L"Total Pages: 1");
    probe.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "feature_report_viewer.png");

    const fs::path pdf = dir_.path() / "picked.pdf";
    driver.answer_next_open_file(pdf);
    probe.choose_menu_item(res::str::view_print_pdf);
    EXPECT_EQ(pdf_page_count(pdf), report.PageCount());
}

TEST_F(FeatureReportTool, ATemplateChosenFromTheDropDownWithoutToolOpensAtOnce)
{
    // Two templates of the user's own: one that reports on picked features
    // (stored as the choice), one that opens directly.
    const fs::path folder = dir_.path() / "templates";
    fs::create_directories(folder);
    for (const auto& [name, tool] : {std::pair{"a_picked.xml", "yes"}, std::pair{"b_direct.xml", "no"}}) {
        std::FILE* file = std::fopen((folder / name).c_str(), "wb");
        const std::string text = std::string(R"(<lx_report pagewidth="595" pageheight="841" tool=")") + tool + R"("/>)";
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    auto key = win::registry_key::create(HKEY_CURRENT_USER, registry_root() + L"\\Components\\FeatureReportTool");
    // The other tests of this process keep the data folder's templates.
    struct restore {
        win::registry_key& key;
        std::wstring mask = key.string_value(L"templatesMask").value_or(L"");
        std::wstring name = key.string_value(L"templateName").value_or(L"");
        ~restore()
        {
            key.set_string(L"templatesMask", mask);
            key.set_string(L"templateName", name);
        }
    } kept{key};
    key.set_string(L"templatesMask", (folder / "*.xml").wstring());
    key.set_string(L"templateName", (folder / "a_picked.xml").wstring());

    QWidget* button = tool_button();
    ASSERT_TRUE(button);
    ui::dialog_driver driver;
    driver.answer_next_message_box(1001);
    press_at(*button, QPoint(button->width() - 5, button->height() / 2), false);
    QWidget* viewer = report_viewer();
    ASSERT_TRUE(viewer) << "the report viewer never opened";
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Revudoz Adazod - b_direct"));
    EXPECT_EQ(key.string_value(L"templateName").value_or(L""), (folder / "b_direct.xml").wstring());
}

TEST_F(FeatureReportTool, AClickOnEmptyGroundWithALayerTemplateTellsWhatIsMissing)
{
    QWidget* button = tool_button();
    ASSERT_TRUE(button);
    ui::dialog_driver driver;
    // "feature_list" reports on the layer chosen in the table of contents.
    driver.answer_next_message_box(1001);
    press_at(*button, QPoint(button->width() - 5, button->height() / 2), false);
    driver.answer_next_message_box(IDOK);
    click_map(5, 5);
    EXPECT_EQ(driver.last_message(), L"No layers selected.\nPlease select a layer in the table of contents window.");
    EXPECT_EQ(report_viewer(), nullptr);
}

// The map box of the pixels of the map view in the flash's outline colour; empty when none.
carto::MapRect flashed_box(framework::MapCanvas& canvas)
{
    const QImage shown = canvas.grab().toImage();
    const QColor flash(0, 255, 255);
    QRect box;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (const QColor c = shown.pixelColor(x, y); std::abs(c.red() - flash.red()) < 10 &&
                std::abs(c.green() - flash.green()) < 10 && std::abs(c.blue() - flash.blue()) < 10)
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return {0, 0, 0, 0};
    const carto::ViewTransform view = canvas.navigation()->view();
    return {view.map_x(box.left()), view.map_y(box.bottom() + 1), view.map_x(box.right() + 1), view.map_y(box.top())};
}

using FeatureReportToolCursor = FeatureReportTool;

// The left part's edge: dark while the button is drawn pressed.
bool looks_pressed(QWidget& button)
{
    QCoreApplication::processEvents();
    const QImage picture = button.grab().toImage();
    return picture.pixelColor(0, picture.height() / 2).rgb() == button.palette().color(QPalette::Dark).rgb();
}

TEST_F(FeatureReportToolCursor, ChosenItLooksPressedAndShowsItsCursorOverTheMapAndPanBringsTheHandBack)
{
    framework::MapCanvas& canvas = *window_->canvas();
    const auto picture = resource_source::built_in().find_cursor(res::cursor::feature_report);
    ASSERT_TRUE(picture.has_value());
    const QCursor expected = ui::picture_cursor(picture->svg, picture->hot_x, picture->hot_y);
    ui::dialog_driver driver;
    QWidget* button = tool_button();
    ASSERT_TRUE(button);
    EXPECT_FALSE(looks_pressed(*button));
    ASSERT_TRUE(choose_template(driver, 1000));
    ASSERT_EQ(canvas.tool(), framework::MapTool::custom) << "the tool never became current";
    EXPECT_TRUE(looks_pressed(*button)) << "the current tool's button does not look pressed";
    // Nothing happens until the map is clicked: the status line says so.
    EXPECT_EQ(window_->status_text(framework::ids::status_message),
              QStringLiteral("Revudoz Adazod: click on the map."));
    ui::save_window_png(*button, fs::path(VELKOR_SCREENSHOT_DIR) / "feature_report_tool_pressed.png");
    EXPECT_EQ(canvas.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(canvas.cursor().pixmap().toImage(), expected.pixmap().toImage());
    EXPECT_EQ(canvas.cursor().hotSpot(), QPoint(picture->hot_x, picture->hot_y));
    canvas.cursor().pixmap().save(
        QString::fromStdString((fs::path(VELKOR_SCREENSHOT_DIR) / "feature_report_cursor.png").string()));

    window_->action(framework::ids::pan)->trigger();
    EXPECT_EQ(canvas.cursor().shape(), Qt::OpenHandCursor);
    EXPECT_FALSE(looks_pressed(*button)) << "the button stayed pressed after Pan was chosen";
}

TEST_F(FeatureReportTool, FlashFeatureShowsTheChosenFeatureOnTheMapForAMoment)
{
    ui::dialog_driver driver;
    // "feature_list" reports on the layer chosen in the table of contents.
    ASSERT_TRUE(choose_template(driver, 1001));
    IMapPtr map = window_->canvas()->map();
    for (long i = 0; i < map->LayerCount(); ++i)
        if (map->Layer(i)->Name() == L"parcels")
            window_->contents()->select_layer(map->Layer(i));

    // Four parcels meet at (10, 10): the tool asks which one is meant.
    namespace ids = res::select_features_dlg;
    framework::MapCanvas& canvas = *window_->canvas();
    bool opened = false, flashing = false;
    std::vector<std::wstring> rows;
    carto::MapRect flashed{};
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        EXPECT_EQ(w.caption(), L"Selected Features");
        rows = w.state(ids::feature_tree).items;
        EXPECT_FALSE(w.state(ids::flash_feature).enabled);
        w.choose(ids::feature_tree, 1);  // the first feature under the layer's row
        w.press(ids::flash_feature);
        flashing = !canvas.flashed().empty();
        flashed = flashed_box(canvas);
        canvas.grab().save(
            QString::fromStdString((fs::path(VELKOR_SCREENSHOT_DIR) / "feature_report_flash.png").string()));
        w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "feature_report_select_features.png");
        w.press(IDCANCEL);
    });
    click_map(10, 10);
    ASSERT_TRUE(opened) << "the Selected Features dialog never opened";
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_TRUE(flashing);
    // One parcel, 10 by 10, with a corner at the click.
    EXPECT_NEAR(flashed.xmax - flashed.xmin, 10, 1.5);
    EXPECT_NEAR(flashed.ymax - flashed.ymin, 10, 1.5);
    EXPECT_TRUE(std::abs(flashed.xmin - 10) < 1.5 || std::abs(flashed.xmax - 10) < 1.5);
    EXPECT_TRUE(std::abs(flashed.ymin - 10) < 1.5 || std::abs(flashed.ymax - 10) < 1.5);
    EXPECT_EQ(report_viewer(), nullptr);

    // The flash goes and the map shows as before.
    for (int i = 0; i < 600 && !canvas.flashed().empty(); ++i) {
        QEventLoop pause;
        QTimer::singleShot(10, &pause, &QEventLoop::quit);
        pause.exec();
    }
    EXPECT_TRUE(canvas.flashed().empty());
    const carto::MapRect after = flashed_box(canvas);
    EXPECT_EQ(after.xmax - after.xmin, 0);
}

// A click that another map window hands the tool, as a catalog preview
// does, flashes the chosen feature in that window, not on the document's map.
TEST_F(FeatureReportTool, FlashFeatureShowsTheFeatureInTheMapWindowThatWasClicked)
{
    ui::dialog_driver driver;
    ASSERT_TRUE(choose_template(driver, 1001));
    const IToolPtr tool(window_->application().CurrentTool()->Command());
    ASSERT_TRUE(tool);
    framework::MapCanvas& document_canvas = *window_->canvas();
    framework::MapCanvas other;
    other.resize(document_canvas.size());
    other.set_map(document_canvas.map());
    other.show();
    other.navigation()->zoom_to({0, 0, 100, 100});
    framework::ToolEvents events(
        tool.get(), [] { return false; }, [](const std::wstring& reason) { ADD_FAILURE() << com::utf8_from_wide(reason); },
        &other);
    other.set_tool(framework::MapTool::custom, &events);

    // Four parcels meet at (10, 10).
    namespace ids = res::select_features_dlg;
    bool opened = false, flashed_here = false, flashed_on_document = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        w.choose(ids::feature_tree, 1);
        w.press(ids::flash_feature);
        flashed_here = !other.flashed().empty();
        flashed_on_document = !document_canvas.flashed().empty();
        w.press(IDCANCEL);
    });
    const carto::ViewTransform view = other.navigation()->view();
    press_at(other, QPoint(static_cast<int>(view.device_x(10)), static_cast<int>(view.device_y(10))));
    other.set_tool(framework::MapTool::none);
    other.set_map(nullptr);
    ASSERT_TRUE(opened) << "the Selected Features dialog never opened";
    EXPECT_TRUE(flashed_here);
    EXPECT_FALSE(flashed_on_document);
}

// A shapefile of two named squares in geographic WGS 84: "under the click"
// holds where the map's (0..10, 0..10) of UTM zone 33N lies (about 10.5 E on
// the equator); "decoy" holds lon/lat 5, 5, which those map numbers would
// read as if taken for degrees.
fs::path write_geographic_zones(const fs::path& folder)
{
    const fs::path path = folder / "zones.shp";
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(
        GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* zones = dataset->CreateLayer("zones", &wgs84, wkbPolygon, nullptr);
    OGRFieldDefn name("NAME", OFTString);
    zones->CreateField(&name);
    for (const auto& [text, wkt] : {std::pair{"under the click", "POLYGON((10 -0.5,10 0.5,11 0.5,11 -0.5,10 -0.5))"},
                                    std::pair{"decoy", "POLYGON((0 1,0 8,8 8,8 1,0 1))"}}) {
        OGRFeature feature(zones->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(wkt, nullptr, &shape);
        feature.SetGeometryDirectly(shape);
        feature.SetField("NAME", text);
        EXPECT_EQ(zones->CreateFeature(&feature), OGRERR_NONE);
    }
    return path;
}

class FeatureReportToolOnAnotherCoordinateSystem : public FeatureReportTool {
protected:
    void SetUp() override
    {
        data_ = framework::test::make_desktop_data(dir_.path());
        // The first layer gives the map its coordinate system (UTM 33N).
        notes_ = start_shown({com::path_text(data_.parcels), com::path_text(write_geographic_zones(dir_.path()))});
        window_->canvas()->navigation()->zoom_to({0, 0, 100, 100});
        window_->settle();
    }
};

TEST_F(FeatureReportToolOnAnotherCoordinateSystem, AClickFindsTheFeatureOfTheSelectedLayerUnderIt)
{
    ui::dialog_driver driver;
    // "feature_list" reports on the layer chosen in the table of contents.
    ASSERT_TRUE(choose_template(driver, 1001));
    IMapPtr map = window_->canvas()->map();
    for (long i = 0; i < map->LayerCount(); ++i)
        if (map->Layer(i)->Name() == L"zones")
            window_->contents()->select_layer(map->Layer(i));

    click_map(5, 5);
    EXPECT_TRUE(driver.messages().empty()) << driver.last_message();
    ASSERT_TRUE(report_viewer()) << "the report viewer never opened";
    const auto& features = CReportManager::Existing()->Report()->DataSourceManager()->Features();
    ASSERT_EQ(features.size(), 1u);
    IFeaturePtr found(features.front().feature);
    ASSERT_TRUE(found);
    const VARIANT name = found->Value(found->Fields()->FindField(L"NAME"));
    EXPECT_EQ(name.bstrVal(), std::wstring(L"under the click"));
}

}  // namespace
}  // namespace velkor::test
