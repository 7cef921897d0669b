// The report viewer as a user meets it: the opened report paged and zoomed,
// printed into a PDF file, its options sheet; the template asked for when
// none is given; the engine's texts from the resource library it is given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QToolBar>
#include <dlfcn.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gdal_priv.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/catalog/gx_dialog_model.h"
#include "platform/catalog/gx_dialog_window.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/ui/classes/cproperty_sheet.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/folder_browser.h"
#include "platform/win/registry_key.h"
#include "report/arc_data_source_manager.h"
#include "report/dlg_report_view.h"
#include "report/lx_resources.h"
#include "report/lx_section.h"
#include "report/report_view_commands.h"
#include "report/select_table.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "tests/report/report_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/pdf_pages.h"

namespace report_test {
namespace {

namespace fs = std::filesystem;
namespace cmd = lx::view_command;

// One QApplication serves the whole suite: SetUpTestSuite builds it before the first test and
// TearDownTestSuite destroys it after the last. The helpers look the viewer up afresh on each call
// instead of keeping a pointer, so a test can use them after any change of the report.
class ReportViewer : public ReportFixture {
protected:
    // Ended before exit: Qt's own statics (its input device list) are gone by
    // the time a function-local static application would be destroyed.
    static void SetUpTestSuite() { application_ = std::make_unique<QApplication>(argc_, argv_); }
    static void TearDownTestSuite() { application_.reset(); }

    // Throws when no window exists, so a test stops with a readable reason instead of running on a
    // null reference. The manager itself must exist by then, which means something has to be
    // handed in or opened first.
    Dlg_ReportView& viewer()
    {
        Dlg_ReportView* shown = CReportManager::Existing()->Viewer();
        if (!shown)
            throw std::logic_error("the viewer never opened");
        return *shown;
    }

    std::wstring pane(unsigned id) { return ui::window_probe(viewer()).state(static_cast<int>(id)).text; }
    // Goes through the menu as a user would, so a disabled command is refused: the probe throws
    // std::logic_error, which the paging test relies on.
    void command(int id) { ui::window_probe(viewer()).choose_menu_item(id); }

private:
    // Static because QApplication keeps a reference to argc and the argv pointer for its whole
    // life; locals of SetUpTestSuite would dangle as soon as it returned.
    static inline int argc_ = 1;
    static inline char name_[] = "test_report_viewer";
    // Ends with a null pointer, as argv[argc] must; argc_ counts only the name.
    static inline char* argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QApplication> application_;
};

TEST_F(ReportViewer, ShowsTheOpenedReportAndMovesBetweenItsPages)
{
    hand_in({0, 1});
    CLxReportSection& report = open(data_folder() / "feature_sheet.xml");
    ASSERT_GE(report.PageCount(), 2);
    const std::wstring total = L"Total Pages: " + std::to_wstring(report.PageCount());
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().windowTitle().toStdWString(), L"Revudoz Adazod - feature_sheet");
    EXPECT_EQ(pane(cmd::page_count_pane), total);

    // The steps form one walk: each starts on the page where the one before left the viewer, so
    // they cannot be reordered or run singly. The first two are refused because a newly opened
    // report stands on page 1.
    const struct {
        int command;
        bool enabled;
        int page;  // from the end when not above 0
    } steps[] = {
        {cmd::previous_page, false, 1}, {cmd::first_page, false, 1}, {cmd::next_page, true, 2},
        {cmd::last_page, true, 0},      {cmd::next_page, false, 0},  {cmd::previous_page, true, -1},
        {cmd::first_page, true, 1},
    };
    for (const auto& step : steps) {
        // Asked before the command runs, since moving to another page changes which commands are
        // enabled. A refused command must also leave the page where it was, which the checks below
        // cover for both outcomes.
        EXPECT_EQ(viewer().State().enabled(step.command), step.enabled) << step.command;
        if (step.enabled)
            command(step.command);
        else
            EXPECT_THROW(command(step.command), std::logic_error) << step.command;
        // With 3 pages, last_page has 0 and gives 3 + 0 = 3; the refused next_page stays at 3;
        // previous_page has -1 and gives 3 - 1 = 2. The table therefore holds for any page count
        // the template yields.
        const int page = step.page > 0 ? step.page : report.PageCount() + step.page;
        EXPECT_EQ(report.CurrentPage(), page) << step.command;
        EXPECT_EQ(pane(cmd::current_page_pane), L"Current Page: " + std::to_wstring(page)) << step.command;
    }
    ui::window_probe(viewer()).save_png(fs::path(VELKOR_SCREENSHOTS) / "report_viewer.png");
}

TEST_F(ReportViewer, TheToolBarButtonsShowTheirPicturesAndTips)
{
    hand_in({0});
    open(data_folder() / "feature_list.xml");
    auto* bar = viewer().findChild<QToolBar*>(QStringLiteral("CDlgToolBar"));
    // Fatal, because the loop below reads through the pointer.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    std::vector<std::wstring> tips;
    for (QAction* button : bar->actions()) {
        // A separator is an action of the tool bar too; counted in, it would add an entry to the
        // tips that matches no command.
        if (button->isSeparator())
            continue;
        // Added before the picture is checked, so that tips.back() names the button at fault in
        // the failure messages.
        tips.push_back(button->toolTip().toStdWString());
        const QImage picture = button->icon().pixmap(24, 24).toImage();
        ASSERT_FALSE(picture.isNull()) << tips.back();
        // drawn: some pixels are not transparent
        int drawn = 0;
        // A picture can exist and still be fully transparent, which a user would see as an empty
        // button. Counting the pixels with some alpha tells the two apart; the threshold of 20 is
        // small beside the 576 pixels of a 24 by 24 picture.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 20) << tips.back();
    }
    const std::vector<std::wstring> expected = {
        lx::tooltip_of(cmd::refresh),           lx::tooltip_of(cmd::print),
        lx::tooltip_of(cmd::properties),        lx::tooltip_of(cmd::first_page),
        lx::tooltip_of(cmd::previous_page),     lx::tooltip_of(cmd::next_page),
        lx::tooltip_of(cmd::last_page),         lx::tooltip_of(cmd::zoom_in),
        lx::tooltip_of(cmd::zoom_out),          lx::tooltip_of(cmd::publish_word),
        lx::tooltip_of(cmd::publish_word_email)};
    // Compares the whole list, so a missing, extra or moved button fails as well as a wrong tip.
    EXPECT_EQ(tips, expected);
    // Needed besides the comparison: the expected tips come from lx::tooltip_of, so texts missing
    // on both sides would still compare equal.
    for (const auto& tip : tips)
        EXPECT_FALSE(tip.empty());
}

TEST_F(ReportViewer, ZoomCommandsShowTheirFactor)
{
    hand_in({0});
    open(data_folder() / "feature_list.xml");
    // Each step works on the factor left by the one before. Zooming in multiplies by 1.5: 100,
    // 150, 225. Zooming out divides by it: 25 / 1.5 = 16.67, shown as 16 because the fraction is
    // cut off, not rounded. whole_page comes between two zoom_in steps, so the second gives 150
    // again and does not go on from 225.
    const struct {
        int command;
        const wchar_t* shown;
    } steps[] = {
        {cmd::zoom_100, L"Zoom Factor: 100%"}, {cmd::zoom_in, L"Zoom Factor: 150%"},
        {cmd::zoom_in, L"Zoom Factor: 225%"},  {cmd::whole_page, L"Zoom Factor: 100%"},
        {cmd::zoom_in, L"Zoom Factor: 150%"},  {cmd::zoom_25, L"Zoom Factor: 25%"},
        {cmd::zoom_out, L"Zoom Factor: 16%"},  {cmd::page_width, L"Zoom Factor: 100%"},
    };
    for (const auto& step : steps) {
        command(step.command);
        EXPECT_EQ(pane(cmd::zoom_pane), step.shown) << step.command;
    }
    // A one-page report: no page command can run.
    for (int id : {cmd::first_page, cmd::previous_page, cmd::next_page, cmd::last_page})
        EXPECT_FALSE(viewer().State().enabled(id)) << id;
}

TEST_F(ReportViewer, PrintToPdfWritesEveryPageIntoTheChosenFile)
{
    hand_in({0, 1, 2});
    CLxReportSection& report = open(data_folder() / "feature_sheet.xml");
    const fs::path pdf = dir_ / "sheets.pdf";
    ui::dialog_driver driver;
    // Queued before the command, because the command itself brings up the file dialog and needs
    // the answer while it is still running.
    driver.answer_next_open_file(pdf);
    command(cmd::print_pdf);
    // Counts the pages in the written file and holds them against the report's own count, so a
    // page lost or doubled in printing shows up here.
    EXPECT_EQ(velkor::test::pdf_page_count(pdf), report.PageCount());
    EXPECT_TRUE(driver.messages().empty());
    // No scratch file is left beside it.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();

    // A name among a shapefile's files is never written: the shapefile
    // would read the PDF as its own.
    GDALAllRegister();
    // The dataset is a temporary, destroyed at the end of this statement. That closes it and
    // flushes the shapefile to disk, so its files are in the folder before the next print looks
    // there.
    GDALDatasetUniquePtr(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")
                             ->Create((dir_ / "roads.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr))
        ->CreateLayer("roads", nullptr, wkbPoint);
    // The file is absent even after the attempt, so the refusal rests on its name beside roads.shp
    // and not on an existing file that would be overwritten.
    const fs::path member = dir_ / "roads.cpg";
    driver.answer_next_open_file(member);
    command(cmd::print_pdf);
    EXPECT_EQ(driver.last_message(),
              L"The output " + member.wstring() + L" is a file of the shapefile \"roads\", which an export never "
              L"replaces.");
    EXPECT_FALSE(fs::exists(member));

    // A file that cannot be written is told, and nothing is left behind.
    const fs::path nowhere = dir_ / "missing" / "sheets.pdf";
    // Types the name and presses OK in the dialog itself. The folder "missing" was never created,
    // so the path is accepted by the dialog and the failure comes only when the PDF is written.
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(ui::file_dialog_name_id, nowhere.wstring());
        w.press(IDOK);
    });
    command(cmd::print_pdf);
    EXPECT_EQ(driver.last_message(), L"The PDF file could not be written.");
    // Also shows that the print did not create the missing folder in order to write there.
    EXPECT_FALSE(fs::exists(nowhere));
}

// Polygons as GDAL writes them: "ccw" with its exterior ring counter-clockwise,
// "cw" the same square the other way round, in NAD83 / Conus Albers; and one
// degree square at the equator in longitudes and latitudes.
fs::path write_squares(const fs::path& folder)
{
    const fs::path path = folder / "squares.gpkg";
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    // Owns the dataset until the function returns; its destructor closes the GeoPackage, so the
    // caller opens a finished file.
    GDALDatasetUniquePtr file(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    const struct {
        const char* layer;
        int epsg;
        std::vector<std::pair<const char*, const char*>> shapes;
    } layers[] = {
        {"albers",
         5070,
         {{"ccw", "POLYGON ((0 0,20000 0,20000 20000,0 20000,0 0))"},
          {"cw", "POLYGON ((0 0,0 20000,20000 20000,20000 0,0 0))"}}},
        {"lonlat", 4326, {{"degree", "POLYGON ((10 0,11 0,11 1,10 1,10 0))"}}},
    };
    for (const auto& l : layers) {
        OGRSpatialReference srs;
        srs.importFromEPSG(l.epsg);
        // EPSG:4326 defines latitude before longitude. Without the traditional order the point "10
        // 0" would be taken as latitude 10, longitude 0, and the square would no longer lie at the
        // equator with the area the test expects.
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        OGRLayer* layer = file->CreateLayer(l.layer, &srs, wkbPolygon, nullptr);
        OGRFieldDefn name("NAME", OFTString);
        layer->CreateField(&name);
        for (const auto& [text, wkt] : l.shapes) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetField("NAME", text);
            OGRGeometry* shape = nullptr;
            OGRGeometryFactory::createFromWkt(wkt, nullptr, &shape);
            // Hands the geometry over to the feature, which frees it; deleting shape here as well
            // would free it twice.
            feature.SetGeometryDirectly(shape);
            EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    return path;
}

// Each sheet names its own layer's coordinate system and measures in its
// units: the same area for either ring order, and metres on the ellipsoid
// for longitudes and latitudes, each value with its unit.
TEST_F(ReportViewer, EachSheetMeasuresInItsLayersOwnSystemWithItsUnits)
{
    IFeatureWorkspacePtr squares(
        gdb::new_access_workspace_factory()->OpenFromFile(com::path_text(write_squares(dir_.path()))));
    // Starts from an empty list so that page n belongs to the n-th feature added below: ccw, cw,
    // then degree.
    ASSERT_EQ(tsl_ReportManager_ClearFeatureList(), S_OK);
    for (const wchar_t* name : {L"albers", L"lonlat"}) {
        IFeatureClassPtr fc = squares->OpenFeatureClass(name);
        auto layer = carto::make_feature_layer(fc);
        ICursorPtr cursor = ITablePtr(fc)->Search(nullptr, false);
        // The cursor returns a null row after the last one, which ends the loop.
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
            const std::wstring shown = row->Value(fc->FindField(L"NAME")).bstrVal();
            ASSERT_EQ(tsl_ReportManager_AddFeature(IFeaturePtr(row), shown.c_str(), layer), S_OK);
        }
    }
    CLxReportSection& report = open(data_folder() / "feature_sheet.xml");
    const auto pages = rendered_pages(*report.Layout().WriteRenderedReport(report));
    // Fatal, because the loop below indexes the three expected sheets by the page number.
    ASSERT_EQ(pages.size(), 3u);
    // The Albers square gives 20,000 x 20,000 = 400,000,000 and 4 x 20,000 = 80,000. The degree
    // square is no true square on the ellipsoid: about 111,319 m along the equator, 110,574 m up
    // each side and 111,303 m along the top, together about 443,771 m.
    const struct {
        const wchar_t* name;
        const wchar_t* system;
        const wchar_t* area;
        const wchar_t* perimeter;
    } sheets[] = {
        {L"ccw", L"NAD83 / Conus Albers", L"400,000,000.00", L"80,000.00"},
        {L"cw", L"NAD83 / Conus Albers", L"400,000,000.00", L"80,000.00"},
        // One degree of longitude at the equator by one of latitude.
        {L"degree", L"WGS 84", L"12,308,778,361.47", L"443,770.92"},
    };
    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(texts_named(pages[n], L"fname"), std::vector<std::wstring>{sheets[n].name});
        EXPECT_EQ(texts_named(pages[n], L"shapetext"),
                  std::vector<std::wstring>{std::wstring(L"Polygon of dimension 2 in ") + sheets[n].system});
        EXPECT_EQ(texts_named(pages[n], L"area"), std::vector<std::wstring>{sheets[n].area});
        EXPECT_EQ(texts_named(pages[n], L"areaunit"), std::vector<std::wstring>{L"Square Meters"});
        EXPECT_EQ(texts_named(pages[n], L"length"), std::vector<std::wstring>{sheets[n].perimeter});
        EXPECT_EQ(texts_named(pages[n], L"lengthunit"), std::vector<std::wstring>{L"Meters"});
    }

    // The printed file says the same, as another program reads it.
    const fs::path pdf = dir_ / "squares.pdf";
    ui::dialog_driver driver;
    driver.answer_next_open_file(pdf);
    command(cmd::print_pdf);
    const std::string text = velkor::test::pdf_text(pdf);
    // A signed area would turn negative for one of the two ring orders. The search for
    // "400,000,000.00" further down would still find its text inside "-400,000,000.00", so the
    // minus sign has to be ruled out separately.
    EXPECT_EQ(text.find("-400"), std::string::npos) << text;
    for (const char* shown : {"Polygon of dimension 2 in NAD83 / Conus Albers", "Polygon of dimension 2 in WGS 84",
                              "400,000,000.00", "12,308,778,361.47", "Square Meters"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // Does nothing when the folder is already there. QImage::save creates no folders and reports
    // failure only by its return value, which is not looked at here.
    fs::create_directories(VELKOR_SCREENSHOTS);
    velkor::test::pdf_page_picture(pdf, 3, 96)
        .save(QString::fromStdString((fs::path(VELKOR_SCREENSHOTS) / "feature_sheet_lonlat.png").string()));
}

TEST_F(ReportViewer, TheOptionsSheetOpensOnTheFirstFeatureAndStoresTheChoices)
{
    // Both cases start from the same stored values, so the differences in the expected controls
    // come only from whether a feature was handed in.
    const struct {
        const char* what;
        std::vector<std::size_t> layers;
        bool contour_enabled, clip_feature_enabled;
        int all_map_checked, clip_view_checked;
    } cases[] = {
        {"no feature", {}, false, false, BST_CHECKED, BST_CHECKED},
        {"a parcel first", {0}, true, true, BST_UNCHECKED, BST_UNCHECKED},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh report on the stored defaults.
        tsl_ReportManager_OnMxDocumentChanged(0);
        // Resets what pressing OK in the case before has stored; otherwise the second case would
        // start from the first one's choices.
        auto stored = win::registry_key::create(HKEY_CURRENT_USER, L"Software\\Kaltera\\Revudoz Adazod\\Map");
        for (const wchar_t* name : {L"ClipType", L"DrawType", L"DrawStyle"})
            stored.set_dword(name, 1);
        hand_in(c.layers);
        open(data_folder() / "feature_list.xml");
        ui::dialog_driver driver;
        bool opened = false;
        // Runs while command(cmd::properties) below is still inside the sheet. It only prepares
        // the visit, so the variables it captures by reference must outlive that command.
        driver.on_next_window([&](ui::window_probe& w) {
            opened = true;
            EXPECT_EQ(w.caption(), L"Options") << c.what;
            EXPECT_EQ(w.state(AFX_IDC_TAB_CONTROL).items,
                      (std::vector<std::wstring>{L"General", L"Measuring", L"Map"}));
            w.save_png(fs::path(VELKOR_SCREENSHOTS) / "report_options_general.png");
            w.choose(AFX_IDC_TAB_CONTROL, L"Measuring");
            w.save_png(fs::path(VELKOR_SCREENSHOTS) / "report_options_measuring.png");
            w.choose(AFX_IDC_TAB_CONTROL, L"Map");
            namespace map = res::report_map_page;
            EXPECT_EQ(w.state(map::draw_contour).enabled, c.contour_enabled) << c.what;
            EXPECT_EQ(w.state(map::draw_all_map).checked, c.all_map_checked) << c.what;
            EXPECT_EQ(w.state(map::clip_view).checked, c.clip_view_checked) << c.what;
            EXPECT_FALSE(w.state(map::clip_graphic).visible);
            w.save_png(fs::path(VELKOR_SCREENSHOTS) / "report_options_map.png");
            w.tick(map::draw_all_map);
            w.tick(map::clip_view);
            // Read after the two ticks, so it shows the state belonging to the new choices and not
            // to the defaults. OK then stores them.
            EXPECT_EQ(w.state(map::clip_feature).enabled, c.clip_feature_enabled) << c.what;
            w.press(IDOK);
        });
        command(cmd::properties);
        // Without this check a sheet that never opened would pass, as none of the expectations in
        // the callback would have run.
        ASSERT_TRUE(opened) << c.what;
        CArcDataSourceManager& manager = *CReportManager::Existing()->Report()->DataSourceManager();
        // The stored starting value was 1, so reading 3 here and 4 for the clip type proves that
        // the ticks reached the manager.
        EXPECT_EQ(manager.DrawType(), 3) << c.what;
        EXPECT_EQ(manager.ClipType(), 4) << c.what;
        auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, L"Software\\Kaltera\\Revudoz Adazod\\Map");
        ASSERT_TRUE(key) << c.what;
        // A missing value reads as 0 and fails the comparison instead of throwing.
        EXPECT_EQ(key->dword_value(L"ClipType").value_or(0), 4u) << c.what;
    }
}

TEST_F(ReportViewer, OpeningWithoutAPathAsksForTheTemplateAndKeepsIt)
{
    hand_in({0});
    const fs::path chosen = data_folder() / "feature_list.xml";
    ui::dialog_driver driver;
    driver.answer_next_open_file(chosen);
    // An empty path is what makes the call ask for a template; the title and the remembered path
    // then follow from the file chosen.
    ASSERT_EQ(tsl_ReportManager_OpenReport(L""), S_OK);
    EXPECT_EQ(CReportManager::Existing()->ViewerTitle(), L"Revudoz Adazod - feature_list");
    EXPECT_EQ(CReportManager::Existing()->ReadLastReportPath(), chosen.wstring());

    // Cancelled: the report shown stays.
    driver.answer_next_window(IDCANCEL);
    // Cancelling is not an error for the caller: the call still returns S_OK, and only the
    // unchanged title and window show that nothing was opened.
    ASSERT_EQ(tsl_ReportManager_OpenReport(L""), S_OK);
    EXPECT_EQ(CReportManager::Existing()->ViewerTitle(), L"Revudoz Adazod - feature_list");
    EXPECT_TRUE(viewer().isVisible());
}

TEST_F(ReportViewer, SelectTableMakesTheChosenTableTheBandsDataSet)
{
    // A standalone table beside the map's layers.
    IFieldsEditPtr fields = gdb::new_fields();
    for (const auto& [name, type] :
         {std::pair{L"OBJECTID", esriFieldTypeOID}, std::pair{L"VISITOR", esriFieldTypeString}}) {
        IFieldEditPtr field = gdb::new_field();
        field->put_Name(name);
        field->put_Type(type);
        fields->AddField(field);
    }
    ITablePtr visits = workspace_->CreateTable(L"visits", fields, gdb::CLSID_Object, GUID_NULL, L"");
    for (const wchar_t* visitor : {L"Dana", L"Eli"}) {
        IRowPtr row = visits->CreateRow();
        row->put_Value(visits->FindField(L"VISITOR"), VARIANT(visitor));
        // The values set on the row reach the table only with Store.
        row->Store();
    }
    CLxReportSection& report =
        open(write_template("visits.xml", R"(<lx_report><lx_page name="body" left="0" top="0" width="595" height="40">
        <lx_detail name="rows" left="0" top="0" width="595" height="20">
        <lx_field name="who" field="VISITOR" left="0" top="0" width="200" height="16"/></lx_detail></lx_page></lx_report>)"));
    // The cast to a reference throws std::bad_cast if "rows" is not a detail band, so band is
    // usable from here on.
    auto& band = dynamic_cast<CLxDetail&>(*report.FindByName(L"rows"));
    // Makes the dialog open in this workspace, where the new table is listed and can be picked by
    // name.
    catalog::store_browse_location(IWorkspacePtr(workspace_)->PathName());

    // Cancelled comes first because it needs a band that has no data set yet; the second case
    // leaves one on it. The table is picked in the list in both, so only the closing button
    // decides.
    const struct {
        const char* what;
        int answer;
        bool chosen;
    } cases[] = {{"cancelled", IDCANCEL, false}, {"chosen", IDOK, true}};
    for (const auto& c : cases) {
        ui::dialog_driver driver;
        bool opened = false;
        std::vector<std::wstring> offered;
        driver.on_next_window([&](ui::window_probe& w) {
            opened = true;
            EXPECT_EQ(w.caption(), L"Select Table");
            offered = w.state(catalog::gx_dialog_window::contents_id).items;
            w.choose(catalog::gx_dialog_window::contents_id, L"visits");
            w.press(c.answer);
        });
        EXPECT_EQ(select_table(band, nullptr), c.chosen) << c.what;
        ASSERT_TRUE(opened) << c.what;
        EXPECT_NE(std::find(offered.begin(), offered.end(), L"visits"), offered.end()) << c.what;
        // The band may have no such property before a table is chosen. Casting a null pointer
        // gives null again, and the next check reads that as an empty data set name.
        auto* source = dynamic_cast<CLxPropDataSource*>(band.PropertyByTag(L"lxp_datasource"));
        EXPECT_EQ(source ? source->dataset : L"", c.chosen ? L"visits" : L"") << c.what;
        EXPECT_EQ(band.Kind(), c.chosen ? 5 : 0) << c.what;
    }
    // The band received its data set after the report was opened, so the pages have to be laid out
    // again before rendering. Two records of a band 20 high fill the page height of 40 exactly,
    // hence the single page.
    report.Layout().Paginate(report);
    auto document = report.Layout().WriteRenderedReport(report);
    const auto pages = rendered_pages(*document);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts_named(pages[0], L"who"), (std::vector<std::wstring>{L"Dana", L"Eli"}));
}

TEST_F(ReportViewer, CloseEscAndCtrlWHideTheViewer)
{
    hand_in({0});
    open(data_folder() / "feature_list.xml");
    // The window shows its own icon.
    EXPECT_FALSE(viewer().windowIcon().isNull());
    ui::window_probe(viewer()).save_png(fs::path(VELKOR_SCREENSHOTS) / "report_viewer_with_close.png");
    // The closures are run later, one per round of the loop, and look the viewer up again each
    // time through the fixture's helpers.
    const struct {
        const char* what;
        std::function<void()> close;
    } ways[] = {
        {"File, Close", [&] { command(cmd::close); }},
        {"Esc", [&] { ui::window_probe(viewer()).key(Qt::Key_Escape); }},
        {"Ctrl+W",
         [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
             // Goes to the widget with the focus, as a real key press would, or to the window when
             // none has it. Qt passes a key event that is not accepted on to the parent widgets,
             // so the window can handle it from there.
             QApplication::sendEvent(viewer().focusWidget() ? viewer().focusWidget() : &viewer(), &press);
         }},
    };
    for (const auto& way : ways) {
        // Shown explicitly, so that each way is proved to hide a visible window and none passes
        // because the viewer was hidden already.
        viewer().show();
        ASSERT_TRUE(viewer().isVisible()) << way.what;
        way.close();
        EXPECT_FALSE(viewer().isVisible()) << way.what;
        // Hidden, not lost: the next report shows it again.
        open(data_folder() / "feature_list.xml");
        EXPECT_TRUE(viewer().isVisible()) << way.what;
    }
}

TEST_F(ReportViewer, AFeatureThatCannotBeAddedIsNamedWithTheReason)
{
    // Empties the list so that the counts of 0 and 1 below speak only of the features added here.
    ASSERT_EQ(tsl_ReportManager_ClearFeatureList(), S_OK);
    IFeaturePtr gone = parcel_class_->GetFeature(1);
    ASSERT_TRUE(gone);
    // The test keeps its pointer to the deleted feature, so the call below receives an object that
    // is not null but whose row is gone.
    gone->Delete();
    ui::dialog_driver driver;
    // Returns S_OK although nothing was added; the failure is told in a message box, which the
    // driver answers and records.
    EXPECT_EQ(tsl_ReportManager_AddFeature(gone, L"Parcel North", layers_[0]), S_OK);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // wording of the reason open.
    EXPECT_EQ(driver.last_message().rfind(L"The feature \"Parcel North\" was not added to the report: ", 0), 0u)
        << std::string(driver.last_message().begin(), driver.last_message().end());
    EXPECT_EQ(CReportManager::Existing()->Report()->DataSourceManager()->FeatureCount(), 0);
    // The others still go in.
    IFeaturePtr kept = parcel_class_->GetFeature(2);
    EXPECT_EQ(tsl_ReportManager_AddFeature(kept, L"Parcel East", layers_[0]), S_OK);
    EXPECT_EQ(CReportManager::Existing()->Report()->DataSourceManager()->FeatureCount(), 1);
}

TEST_F(ReportViewer, TheUnitsCombosShowARulerForLengthsAndAnAngleForDegrees)
{
    open(data_folder() / "feature_list.xml");
    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        w.choose(AFX_IDC_TAB_CONTROL, L"Measuring");
        namespace measuring = res::report_measuring_page;
        const auto units = w.state(measuring::source_units).items;
        ASSERT_FALSE(units.empty());
        QComboBox* combo = nullptr;
        // The probe lists the items as texts; the icons need the widget itself. It is found by its
        // control id among the visible combo boxes, so a hidden one with the same id is passed
        // over.
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QComboBox* candidate : top->findChildren<QComboBox*>())
                if (candidate->isVisible() &&
                    candidate->property(ui::control_id_property).toInt() == measuring::source_units)
                    combo = candidate;
        ASSERT_TRUE(combo);
        const auto picture_of = [&](const QString& text) {
            // findText gives -1 for a text not in the list, which leads to an empty icon and a
            // null image. The isNull checks below therefore also prove that "Meters" and "Degrees"
            // are offered.
            return combo->itemIcon(combo->findText(text)).pixmap(16, 16).toImage();
        };
        const QImage ruler = picture_of(QStringLiteral("Meters"));
        const QImage angle = picture_of(QStringLiteral("Degrees"));
        EXPECT_FALSE(ruler.isNull());
        EXPECT_FALSE(angle.isNull());
        EXPECT_NE(ruler, angle);
        EXPECT_EQ(picture_of(QStringLiteral("Feet")), ruler);
        w.save_png(fs::path(VELKOR_SCREENSHOTS) / "report_options_units.png");
        // Leaves by Cancel, as the test only looks at the pictures and changes no setting.
        w.press(IDCANCEL);
    });
    command(cmd::properties);
    EXPECT_TRUE(opened) << "the Options sheet never opened";
}

TEST(ReportResources, ComeFromTheLibraryHandedOverElseFromTheEngine)
{
    // RTLD_LOCAL keeps the library's symbols out of the global scope. With RTLD_GLOBAL, a lookup
    // through the program's own handle below could find them, and the case without tables would no
    // longer be one.
    void* resources = dlopen(VELKOR_RESOURCE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(resources) << dlerror();
    // A null name gives the handle of the running program: a valid module, unlike the null case.
    void* without_tables = dlopen(nullptr, RTLD_NOW);
    const struct {
        const char* what;
        void* module;
        bool handed_over;
    } cases[] = {
        {"the resource library", resources, true},
        {"no module", nullptr, false},
        {"a module without tables", without_tables, false},
    };
    // The texts are the same whichever source serves them, so only uses_resource_module tells the
    // cases apart. The library goes first, which makes the next case also show that null takes the
    // engine back to its own texts.
    for (const auto& c : cases) {
        EXPECT_EQ(tsl_SetResourceHangle(c.module), S_OK) << c.what;
        EXPECT_EQ(lx::uses_resource_module(), c.handed_over) << c.what;
        EXPECT_EQ(lx::load_string(res::str::report_viewer_title), L"Revudoz Adazod") << c.what;
        EXPECT_EQ(lx::tooltip_of(res::str::view_next_page), L"Next Page") << c.what;
        EXPECT_NE(lx::dialog_script(res::report_map_page::IDD).find("Draw all map"), std::string::npos) << c.what;
    }
    // Must come before dlclose, so that the engine is not left holding the handle of an unloaded
    // library.
    tsl_SetResourceHangle(nullptr);
    dlclose(resources);
}

}  // namespace
}  // namespace report_test
