// Export Data to KML and Import Data from KML, driven as a user would; the
// exported file is read back through GDAL's KML driver and the imported
// classes are found in the map.
#include <gtest/gtest.h>

#include <QWidget>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "commands/kml_command_runs.h"
#include "config/config.h"
#include "config/export2kml_config.h"
#include "core/progress_tracker_headless.h"
#include "core/workspace_utils.h"
#include "exchange/export2kml_dlg.h"
#include "exchange/import_from_kml_dlg.h"
#include "exchange/kml_import.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/geodatabase/query_filter.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"
#include "tests/exchange/zip_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/lone_fork.h"

namespace velkor::test {
namespace {

// Runs the KML export and import dialogs in their real modal loop, with a scripted user pressing
// and typing. A test queues the script with on_next_window, then calls DoModal or a command that
// opens the dialog itself, and the script runs while that call is under way. The accepted dialog
// still holds the choices, and the run functions take it to write the KML or to import the
// classes. Browse is replaced by callbacks that answer with paths in the fixture's folder. Results
// are read back through GDAL, the map's layers or ogrinfo.
template <class D>
using wrapped = velkor::dialog_impl<velkor::dialog<D, HtmlHelp_tag, HtmlHelp_tag>, D::IDD>;

// Gives the names in the map's own order, Layer(0) first. The tests compare the whole list, so a
// wrong order fails just as a wrong name does.
std::vector<std::wstring> layer_names(IMap* map)
{
    std::vector<std::wstring> names;
    for (long i = 0; i < map->LayerCount(); ++i)
        names.push_back(map->Layer(i)->Name());
    return names;
}

// Puts one polygon layer of three parcels into the map before each export test. The tests tell the
// parcels apart by NAME and select them by POP.
class KmlExportDialog : public SurfaceDialogFixture {
protected:
    // Makes three squares with sides of 50 units whose left edges lie 100 apart: for i = 1, x runs
    // from 500100 to 500150. Each ring ends on its first point, as a closed polygon must.
    void SetUp() override
    {
        std::vector<feature_row> rows;
        const char* names[] = {"Alder", "Birch", "Cedar"};
        for (int i = 0; i < 3; ++i) {
            const std::string x = std::to_string(500000 + 100 * i);
            const std::string x2 = std::to_string(500050 + 100 * i);
            // The values follow the order of the field list below, and numbers are passed as text
            // too. Row 1 is "Birch (en)", "Birch", "200".
            rows.push_back({"POLYGON ((" + x + " 6000000, " + x + " 6000050, " + x2 + " 6000050, " + x2 + " 6000000, " +
                                x + " 6000000))",
                            {std::string(names[i]) + " (en)", names[i], std::to_string(100 * (i + 1))}});
        }
        // The object that write_features returns lives until the end of this statement, so the
        // pointer from get() holds for the whole call. NAME_EN stands before NAME because the
        // opening test checks which of the two the dialog picks by itself.
        parcels_ =
            add_feature_layer(write_features("parcels", wkbPolygon,
                                             {{"NAME_EN", OFTString}, {"NAME", OFTString}, {"POP", OFTInteger}}, rows)
                                  .get(),
                              L"Parcels");
    }

    // Selects Alder and Birch, whose POP is 100 and 200; Cedar has exactly 300 and stays out. The
    // selection is a new one and replaces any earlier selection on the layer.
    void select_two()
    {
        IQueryFilterPtr filter = gdb::new_query_filter();
        filter->put_WhereClause(L"POP < 300");
        IFeatureSelectionPtr(parcels_)->SelectFeatures(filter.get(), esriSelectionResultNew, false);
    }

    // Stands in for the file picker. The callback ignores the path it is offered and answers with
    // the given name in the test folder, but only once the dialog calls it, so a test still has to
    // press the Browse button.
    void answer_browse(CExport2KMLDlg& dialog, const std::string& file)
    {
        dialog.browse_output = [this, file](const std::wstring&) { return std::optional<std::wstring>(path_of(file)); };
    }

    // Set by SetUp and kept so that select_two can reach the layer's selection.
    ILayerPtr parcels_;
};

TEST_F(KmlExportDialog, OpensOnTheLayerWithItsFieldsSelectionAndBoundaryChoices)
{
    // Done before the dialog is made, because the box for using the selection is expected to be
    // ticked as soon as the window opens.
    select_two();
    ui::dialog_driver driver;
    wrapped<CExport2KMLDlg> dialog(nullptr, document_.get());
    // Set before DoModal, like a remembered choice, so that the opening has an unavailable choice
    // to fall back from.
    dialog.bound_type = CExport2KMLDlg::selectedGraphics;
    // The script runs inside DoModal and captures by reference, so whatever it uses must still
    // exist when DoModal is called.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Export Data to KML");
        EXPECT_EQ(w.state(16528).items, std::vector<std::wstring>{L"Parcels"});
        // The first name that starts with NAME after the first field.
        EXPECT_EQ(w.state(res::export2kml_dlg::label_list).text, L"NAME_EN");
        // POP is the layer's only numeric field; the two text fields must not be offered as
        // altitudes.
        EXPECT_EQ(w.state(res::export2kml_dlg::altitude_field_list).items, std::vector<std::wstring>{L"POP"});
        EXPECT_EQ(w.state(res::export2kml_dlg::units_list).items, (std::vector<std::wstring>{L"Feet", L"Meters"}));
        EXPECT_EQ(w.state(res::export2kml_dlg::units_list).text, L"Meters");
        EXPECT_EQ(w.state(res::export2kml_dlg::mode_list).items,
                  (std::vector<std::wstring>{L"Absolute", L"Clamped to Ground", L"Relative to Ground"}));
        EXPECT_EQ(w.state(res::export2kml_dlg::mode_list).text, L"Relative to Ground");
        EXPECT_EQ(w.state(res::export2kml_dlg::use_selected_box).checked, BST_CHECKED);
        // No graphics are selected: the stored choice falls back to the extent.
        EXPECT_FALSE(w.state(res::export2kml_dlg::graphics_radio).enabled);
        EXPECT_EQ(w.state(res::export2kml_dlg::extent_radio).checked, BST_CHECKED);
        EXPECT_TRUE(w.state(res::export2kml_dlg::features_radio).enabled);
        EXPECT_FALSE(w.state(res::export2kml_dlg::altitude_field_list).enabled);
        w.save_png(screenshot("dialog_337"));
        // Without boundaries the choice between them means nothing, so the two radio buttons that
        // were enabled must go grey as well.
        w.tick(res::export2kml_dlg::boundaries_box, false);
        EXPECT_FALSE(w.state(res::export2kml_dlg::extent_radio).enabled);
        EXPECT_FALSE(w.state(res::export2kml_dlg::features_radio).enabled);
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(KmlExportDialog, ExportsTheLayerToAFileThatGdalReadsBack)
{
    select_two();
    ui::dialog_driver driver;
    wrapped<CExport2KMLDlg> dialog(nullptr, document_.get());
    answer_browse(dialog, "parcels.kml");
    driver.on_next_window([&](ui::window_probe& w) {
        // No path has been given yet: OK has to complain and leave the window open, or the next
        // steps would have nothing to act on.
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"File name is required for export");
        w.press(res::export2kml_dlg::browse_button);
        EXPECT_EQ(w.state(res::export2kml_dlg::output_edit).text, path_of("parcels.kml"));
        // Replaces the default NAME_EN, which is why the names read back below carry no "(en)".
        w.choose(res::export2kml_dlg::label_list, L"NAME");
        // With boundaries off, the selection alone decides which parcels are exported.
        w.tick(res::export2kml_dlg::boundaries_box, false);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.options.useSelected);
    EXPECT_FALSE(dialog.options.useBound);
    HeadlessProgressTracker tracker;
    // Closing the dialog writes no KML; this call does, from the choices the dialog object still
    // holds after its window has gone.
    run_export_to_kml(app_.get(), dialog, tracker);

    std::unique_ptr<GDALDataset> kml(GDALDataset::Open((dir_ / "parcels.kml").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(kml);
    // Gathered over all layers, so the check does not depend on how the KML's folders are split
    // into layers by the driver.
    std::vector<std::string> names;
    for (OGRLayer* layer : kml->GetLayers()) {
        for (auto& feature : *layer) {
            names.push_back(feature->GetFieldAsString("Name"));
            // wkbFlatten drops the Z flag, so a polygon passes with or without heights in its
            // coordinates.
            EXPECT_EQ(wkbFlatten(feature->GetGeometryRef()->getGeometryType()), wkbPolygon);
        }
    }
    // Cedar was not selected and must be absent.
    EXPECT_EQ(names, (std::vector<std::string>{"Alder", "Birch"}));
}

TEST_F(KmlExportDialog, ATypedPathStaysWhenOtherChoicesChange)
{
    ui::dialog_driver driver;
    wrapped<CExport2KMLDlg> dialog(nullptr, document_.get());
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(res::export2kml_dlg::output_edit, path_of("typed.kml"));
        // Ticked after the path is typed, since the point is that a change in another control
        // leaves the path alone.
        w.tick(res::export2kml_dlg::extrude_box);
        EXPECT_EQ(w.state(res::export2kml_dlg::output_edit).text, path_of("typed.kml"));
        // Ticking the extrude box alone does not enable the altitude field list.
        EXPECT_TRUE(w.state(res::export2kml_dlg::altitude_field_list).enabled == false);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.output_path, path_of("typed.kml"));
    EXPECT_TRUE(dialog.options.extrude);
    // The script enters no height, so this is the value that stands when the user leaves it as it
    // is.
    EXPECT_EQ(dialog.options.extrudeValue, 2000.0);
}

TEST_F(KmlExportDialog, TheClickTakesItsSettingsAndWritesEveryFeatureWithoutBoundaries)
{
    config::Config<config::Export2KMLConfig, res::str::export_data_to_kml, 10053> settings;
    // Both settings are changed before the command runs, and the script checks that the dialog
    // opens showing them.
    settings.useBound->set_value(false);
    settings.extrudeAltMode->value = KMLOpts::absolute;
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::export2kml_dlg::boundaries_box).checked, BST_UNCHECKED);
        EXPECT_EQ(w.state(res::export2kml_dlg::mode_list).text, L"Absolute");
        w.type(res::export2kml_dlg::output_edit, path_of("all.kml"));
        w.press(IDOK);
    });
    HeadlessProgressTracker tracker;
    // This call opens the dialog itself and exports after OK, so the script has to be queued
    // before it; there is no DoModal here.
    execute_export_to_kml(app_.get(), settings, tracker);
    std::unique_ptr<GDALDataset> kml(GDALDataset::Open((dir_ / "all.kml").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(kml);
    GIntBig features = 0;
    for (OGRLayer* layer : kml->GetLayers())
        features += layer->GetFeatureCount();
    // No parcel is selected and boundaries are off, so all three are written.
    EXPECT_EQ(features, 3);
}

// An output file that exists is replaced only when the user says so; a
// GeoPackage or a shapefile's file typed as the output never is.
TEST_F(KmlExportDialog, AnExistingFileIsReplacedOnlyWhenTheUserSaysSoAndADatasetsFileNever)
{
    write_features("other", wkbPoint, {}, {{"POINT (1 2)", {}}});
    // Kept from before the dialog opens, to compare byte for byte after the export.
    const std::string package = file_bytes(dir_ / "other.gpkg");
    // The temporary unique_ptr closes the dataset at the end of the statement. That puts the
    // shapefile's files, roads.dbf among them, on disk before the dialog looks for them.
    std::unique_ptr<GDALDataset>(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")
                                     ->Create((dir_ / "roads.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr))
        ->CreateLayer("roads", nullptr, wkbPoint);
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // typed as the output.
    std::ofstream(dir_ / "old.kml") << "old";
    config::Config<config::Export2KMLConfig, res::str::export_data_to_kml, 10053> settings;
    settings.useBound->set_value(false);
    ui::dialog_driver driver;
    // The checks inside the script would be skipped without a sound if the window never opened;
    // this flag turns that case into a failure.
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        // The second case names the .dbf and not the .shp: a companion file must be recognised as
        // part of the shapefile and refused too.
        for (const auto& [file, kind] : {std::pair{"other.gpkg", L"a GeoPackage"},
                                         std::pair{"roads.dbf", L"a file of the shapefile \"roads\""}}) {
            w.type(res::export2kml_dlg::output_edit, path_of(file));
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), L"The output " + path_of(file) + L" is " + kind +
                                                 L", which an export never replaces. Choose another file.");
            // A refusal leaves the same window open, which the next file and the old.kml steps
            // rely on.
            EXPECT_TRUE(w.is_open());
        }
        w.type(res::export2kml_dlg::output_edit, path_of("old.kml"));
        // Queued before the press, because the question comes up while OK is still being handled.
        driver.answer_next_message_box(IDNO);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"The output " + path_of("old.kml") + L" already exists.\nReplace it?");
        EXPECT_TRUE(w.is_open());
        // The refused path is still in the box. OK has to ask again, and only this Yes lets the
        // dialog close.
        driver.answer_next_message_box(IDYES);
        w.press(IDOK);
    });
    HeadlessProgressTracker tracker;
    execute_export_to_kml(app_.get(), settings, tracker);
    ASSERT_TRUE(opened);
    EXPECT_EQ(file_bytes(dir_ / "other.gpkg"), package);
    // The file held just the text "old", so it can be opened as KML only if the export really
    // replaced it.
    std::unique_ptr<GDALDataset> kml(GDALDataset::Open((dir_ / "old.kml").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(kml);
    GIntBig features = 0;
    for (OGRLayer* layer : kml->GetLayers())
        features += layer->GetFeatureCount();
    EXPECT_EQ(features, 3);
}

// Two wells and a field with a hole, in a folder.
const std::string sample_kml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><name>Survey</name><Folder><name>Wells</name>
<Placemark><name>North well</name><description>deep</description><Point><coordinates>15.1,60.2,12</coordinates></Point></Placemark>
<Placemark><name>South well</name><Point><coordinates>15.1,60.1,8</coordinates></Point></Placemark>
</Folder>
<Placemark><name>Field</name><Polygon><outerBoundaryIs><LinearRing><coordinates>15,60 15.2,60 15.2,60.3 15,60.3 15,60</coordinates></LinearRing></outerBoundaryIs>
<innerBoundaryIs><LinearRing><coordinates>15.05,60.05 15.1,60.05 15.1,60.1 15.05,60.1 15.05,60.05</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>
</Document></kml>
)";

// Base for the import tests. They write sample_kml, with its two points and one polygon, into the
// test folder and import it into the fixture's map.
class KmlImportDialog : public SurfaceDialogFixture {
protected:
    // Works like answer_browse on the export side, but for the input file.
    void answer_browse_input(ImportFromKMLDlg& dialog, const std::string& file)
    {
        dialog.browse_input = [this, file](const std::wstring&) { return std::optional<std::wstring>(path_of(file)); };
    }

    // Runs the dialog on the file into the default output beside it.
    void import(const std::string& file, std::unique_ptr<wrapped<ImportFromKMLDlg>>& dialog)
    {
        // Handed back through the parameter because ASSERT_EQ needs a function that returns void.
        // It is set first, so the caller has a dialog to read from even when a later step here
        // fails.
        dialog = std::make_unique<wrapped<ImportFromKMLDlg>>(nullptr, document_.get());
        answer_browse_input(*dialog, file);
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            // Runs browse_input, which supplies the path that OK requires; it has to come before
            // OK.
            w.press(593);
            w.tick(558);
            w.tick(561);
            w.tick(559);
            w.press(IDOK);
        });
        ASSERT_EQ(dialog->DoModal(), IDOK);
        HeadlessProgressTracker tracker;
        KMLImport importer;
        run_import_from_kml(app_.get(), importer, *dialog, tracker);
    }
};

TEST_F(KmlImportDialog, ImportsAKmlFileAndShowsItsClassesInTheMap)
{
    std::ofstream(dir_ / "survey.kml") << sample_kml;
    std::unique_ptr<wrapped<ImportFromKMLDlg>> dialog;
    import("survey.kml", dialog);
    // Names are built from the input: survey.kml gives the base "survey" in the same folder, and
    // each geometry type adds its own ending.
    EXPECT_EQ(dialog->get_points_name(), path_of("survey_points"));
    EXPECT_EQ(dialog->get_polygons_name(), path_of("survey_polygons"));
    EXPECT_EQ(layer_names(focus_map().get()), (std::vector<std::wstring>{L"survey_polygons", L"survey_points"}));
    // The sample has no lines, so no empty line shapefile may be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "survey_lines.shp"));
    // Index 1 is the points layer, by the order checked above.
    IFeatureClassPtr points = IFeatureLayerPtr(focus_map()->Layer(1))->FeatureClass();
    EXPECT_EQ(ITablePtr(points)->RowCount(nullptr), 2);
    // FindField gives -1 for a field that does not exist, so 0 or more means found.
    EXPECT_GE(ITablePtr(points)->FindField(L"Name"), 0);
    EXPECT_GE(ITablePtr(points)->FindField(L"Descr"), 0);
}

TEST_F(KmlImportDialog, ImportsTheFirstMemberOfAKmz)
{
    // The second member is an empty kml element. Had it been read in place of doc.kml, the map
    // would lack the two layers.
    write_zip(dir_ / "survey.kmz", {{"doc.kml", sample_kml}, {"other.kml", "<kml/>"}});
    std::unique_ptr<wrapped<ImportFromKMLDlg>> dialog;
    import("survey.kmz", dialog);
    EXPECT_EQ(layer_names(focus_map().get()), (std::vector<std::wstring>{L"survey_polygons", L"survey_points"}));
}

// The input box takes a typed path as Browse's choice: it names the output
// until one is chosen, and a path that is no file keeps the dialog open
// with the reason.
TEST_F(KmlImportDialog, ATypedFileCountsAsAChosenOne)
{
    std::ofstream(dir_ / "survey.kml") << sample_kml;
    wrapped<ImportFromKMLDlg> dialog(nullptr, document_.get());
    // Fails the test if the dialog asks for a file, then answers like a cancelled picker so that
    // the script can go on.
    dialog.browse_input = [](const std::wstring&) -> std::optional<std::wstring> {
        ADD_FAILURE() << "Browse was used";
        return std::nullopt;
    };
    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        EXPECT_FALSE(w.state(592).read_only);
        EXPECT_FALSE(w.state(592).drawn_read_only);
        EXPECT_TRUE(ui::shows_only(w.state(534))) << "the output box takes no typing and must look so";
        // The missing file comes first: OK must refuse it and keep the window open for the second
        // path.
        w.type(592, path_of("nothing.kml"));
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(driver.last_message(), L"There is no KML or KMZ file \"" + path_of("nothing.kml") +
                                             L"\": choose one with Browse or type its whole path.");
        w.type(592, path_of("survey.kml"));
        // The output is the typed path without its extension, with no Browse press in between.
        EXPECT_EQ(w.state(534).text, path_of("survey")) << "the output follows the typed file";
        w.save_png(screenshot("dialog_345_typed"));
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(opened);
    EXPECT_EQ(dialog.get_input_path(), path_of("survey.kml"));
    EXPECT_EQ(dialog.get_points_name(), path_of("survey_points"));
    HeadlessProgressTracker tracker;
    KMLImport importer;
    // Goes on to a real import, to show that the typed path reaches the importer and not just the
    // box.
    run_import_from_kml(app_.get(), importer, dialog, tracker);
    EXPECT_EQ(layer_names(focus_map().get()), (std::vector<std::wstring>{L"survey_polygons", L"survey_points"}));
}

TEST_F(KmlImportDialog, OkNeedsAFileAndAnOutputAndGeodatabasesDisableTheIndexOnlyWhileChosen)
{
    std::ofstream(dir_ / "survey.kml") << sample_kml;
    // Created beforehand, so that the first output chosen is a geodatabase that exists.
    utils::open_or_create_file_gdb(path_of("out.gdb"));
    ui::dialog_driver driver;
    wrapped<ImportFromKMLDlg> dialog(nullptr, document_.get());
    answer_browse_input(dialog, "survey.kml");
    int kind = 3;
    // Captures kind by reference, so changing it between two presses changes the next answer: 3
    // gives the geodatabase, 1 gives the plain folder. The name is "tracks" both times.
    dialog.browse_output = [&](const velkor::output_request&) {
        return std::optional<velkor::chosen_output>(
            velkor::chosen_output{kind == 3 ? path_of("out.gdb") : dir_.path().wstring(), L"tracks", kind});
    };
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Import Data from KML");
        EXPECT_EQ(w.state(563).text, L"Name");
        EXPECT_EQ(w.state(564).text, L"Descr");
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"Please choose the KML or KMZ file to import.");
        w.press(594);
        EXPECT_FALSE(w.state(560).enabled);
        // From here Browse answers with the folder, and the control that the geodatabase disabled
        // has to come back.
        kind = 1;
        w.press(594);
        EXPECT_TRUE(w.state(560).enabled);
        EXPECT_EQ(w.state(534).text, path_of("tracks"));
        // The input is chosen only after the output. Otherwise survey.kml would have named the
        // output "survey".
        w.press(593);
        // A chosen output stays when the file changes.
        EXPECT_EQ(w.state(534).text, path_of("tracks"));
        w.save_png(screenshot("dialog_345"));
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The name is derived from the chosen output alone; no import runs in this test.
    EXPECT_EQ(dialog.get_lines_name(), path_of("tracks_lines"));
    EXPECT_EQ(dialog.get_output_type(), 1);
}

TEST_F(KmlImportDialog, AnImportIntoAFileGeodatabaseShownInTheMapIsWholeOnDiskAtOnceAndAfterAKill)
{
    std::ofstream(dir_ / "survey.kml") << sample_kml;
    // The child sends one byte through this pipe when its import has ended; ready[0] is the end to
    // read, ready[1] the end to write.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = velkor::test::fork_when_alone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The desktop that imports into the geodatabase and keeps its
        // classes in the map until it is killed.
        ::close(ready[0]);
        // Stays 'n' if the dialog is cancelled, an exception is caught or the layer count is
        // wrong, so the parent gets an answer in those cases too.
        char result = 'n';
        try {
            utils::open_or_create_file_gdb(path_of("out.gdb"));
            wrapped<ImportFromKMLDlg> dialog(nullptr, document_.get());
            answer_browse_input(dialog, "survey.kml");
            dialog.browse_output = [&](const velkor::output_request&) {
                return std::optional<velkor::chosen_output>(velkor::chosen_output{path_of("out.gdb"), L"survey", 3});
            };
            ui::dialog_driver driver;
            driver.on_next_window([&](ui::window_probe& w) {
                w.press(593);
                w.press(594);
                w.tick(559);
                w.press(IDOK);
            });
            if (dialog.DoModal() == IDOK) {
                HeadlessProgressTracker tracker;
                KMLImport importer;
                run_import_from_kml(app_.get(), importer, dialog, tracker);
                // Two layers are expected, points and polygons, since the sample has no lines.
                if (focus_map()->LayerCount() == 2)
                    result = 'y';
            }
        } catch (const std::exception&) {
            // The parent reports the run as failed.
        } catch (const _com_error&) {
            // The parent reports the run as failed.
        }
        (void)!::write(ready[1], &result, 1);
        // Keeps the process and its map alive until SIGKILL, which runs no destructors or exit
        // handlers: whatever is on disk then was written by the import itself. The child must not
        // return either, or it would carry on with the test run alongside the parent.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char result = 0;
    // Waits for the child's byte. The parent has closed its own writing end, so if the child dies
    // first the read returns 0 and does not hang.
    ASSERT_EQ(::read(ready[0], &result, 1), 1);
    ::close(ready[0]);
    // The first reading, taken while the child still has the classes in its map.
    const std::string while_open = ogrinfo(dir_ / "out.gdb", "-so -al");
    ::kill(child, SIGKILL);
    int status = 0;
    // Waits until the killed process is gone before the second reading is taken.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string after_kill = ogrinfo(dir_ / "out.gdb", "-so -al");
    // Checked only after the kill and the wait, so that a failed import does not leave the paused
    // child running.
    ASSERT_EQ(result, 'y') << "the import into the map did not finish";
    // Both readings must show the same whole result: 2 wells, 1 field polygon and no class with 0
    // features.
    for (const std::string& read : {while_open, after_kill}) {
        EXPECT_NE(read.find("Layer name: survey_points\n"), std::string::npos) << read;
        EXPECT_NE(read.find("Feature Count: 2\n"), std::string::npos) << read;
        EXPECT_NE(read.find("Feature Count: 1\n"), std::string::npos) << read;
        EXPECT_EQ(read.find("Feature Count: 0\n"), std::string::npos) << read;
    }
}

}  // namespace
}  // namespace velkor::test
