// What each command does after its dialog: the operation runs on the
// dialog's choices, with cancel, and the result shows in the map.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogr_core.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commands/surface_command_runs.h"
#include "core/exception.h"
#include "core/layer_utils_filter.h"
#include "core/progress_tracker_headless.h"
#include "dialogs/contour_dlg.h"
#include "dialogs/contour_to_grid_dlg.h"
#include "dialogs/convex_hull_dlg.h"
#include "dialogs/create_fishnet_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/icolor.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/ogrinfo.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"

namespace velkor::test {
namespace {

// Runs each command in its two halves: the dialog is shown modally and filled in by a queued
// handler, then the run function is called with that same dialog object, which carries the choices
// and the output. The catalog's save step is replaced by a function set on the dialog, or by
// setting the output directly, so only the command's own window opens. The tests then look at the
// output, the files on disk and the order of the map's layers. Where files are checked after a run
// that stopped early, the dialog's reference to the output is released first. The class here is a
// layer filter that accepts everything.
class AnyLayer final : public utils::clonable_filter_pred<ILayerPtr, AnyLayer> {
public:
    bool operator()(const ILayerPtr&) const override { return true; }
};

// Gives a dialog class the window wrapper it needs before it can be created, with the class's own
// IDD as the dialog resource.
template <class D>
using wrapped = velkor::dialog_impl<velkor::dialog<D, HtmlHelp_tag, HtmlHelp_tag>, D::IDD>;

// The names of the focus map's layers, in map order.
std::vector<std::wstring> layer_names(IMap* map)
{
    std::vector<std::wstring> names;
    for (long i = 0; i < map->LayerCount(); ++i)
        names.push_back(map->Layer(i)->Name());
    return names;
}

// The base of the grid and fishnet fixtures below. It offers the cone, a ready answer for the save
// step and the layer filter.
class SurfaceCommandRun : public SurfaceDialogFixture {
protected:
    // A cone 20 high over 21 x 21 cells of 10 m.
    void add_cone()
    {
        // The value is 20 at cell (10, 10) and drops by 2 per cell, so it reaches 0 at the middle
        // of each side.
        add_raster_layer(
            write_raster("cone.tif", 21, 21, 10.0, 500000, 6000000,
                         [](int column, int row) { return 20.0 - 2 * std::hypot(column - 10.0, row - 10.0); }),
            L"Cone");
    }

    // Stands in for the user's pick in the save dialog: the test folder and the given name,
    // without an extension.
    std::optional<velkor::chosen_output> output_in_folder(const std::wstring& name) const
    {
        return velkor::chosen_output{dir_.path().wstring(), name, 1};
    }

    // The dialogs are given the address of this filter. As a member of the fixture it outlives the
    // dialogs, which are local to the tests.
    AnyLayer any_layer_;
};

TEST_F(SurfaceCommandRun, ContoursAreTracedAtTheDialogsValuesAndShownInTheMap)
{
    add_cone();
    ui::dialog_driver driver;
    wrapped<CContourDlg> dialog(nullptr, document_.get(), &any_layer_);
    // Set before DoModal, because the press of 11627 in the handler is what asks for the output.
    dialog.browse_output = [this](const velkor::output_request&) { return output_in_folder(L"contours"); };
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(11613, L"5");
        w.type(11615, L"0");
        w.press(11627);
        w.press(IDOK);
    });
    // The run needs a dialog closed with OK, since it works on the choices and the output held
    // there, so the test stops here otherwise.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    HeadlessProgressTracker tracker;
    run_create_contours(app_.get(), dialog, tracker);
    std::vector<double> values;
    // A null filter reads every row of the output.
    IFeatureCursorPtr cursor = dialog.output_feature_class->Search(nullptr, false);
    // The cursor returns null after the last row, which ends the loop. Value 2 is the field
    // holding the height of the line.
    while (IFeaturePtr feature = cursor->NextFeature())
        values.push_back(feature->Value(2).dblVal());
    // 20 is reached only at the peak itself.
    EXPECT_EQ(values, (std::vector<double>{0, 5, 10, 15}));
    EXPECT_EQ(layer_names(focus_map().get()), (std::vector<std::wstring>{L"contours", L"Cone"}));
}

TEST_F(SurfaceCommandRun, ACancelledContourRunLeavesNoOutputAndNoLayer)
{
    add_cone();
    ui::dialog_driver driver;
    wrapped<CContourDlg> dialog(nullptr, document_.get(), &any_layer_);
    dialog.browse_output = [this](const velkor::output_request&) { return output_in_folder(L"contours"); };
    driver.on_next_window([&](ui::window_probe& w) {
        w.press(11627);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    HeadlessProgressTracker tracker;
    // The cancel is requested before the run starts, so the outcome does not depend on timing.
    tracker.request_cancel();
    EXPECT_THROW(run_create_contours(app_.get(), dialog, tracker), OperationCancelledException);
    // The test lets go of its reference to the output before it looks for the file.
    dialog.output_feature_class = nullptr;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "contours.shp"));
    // The cone is still there and no layer was added for the output that was given up.
    EXPECT_EQ(layer_names(focus_map().get()), std::vector<std::wstring>{L"Cone"});
}

// "out/contours.shp" with two lines whose OLD is 1 and 2, written by GDAL.
std::filesystem::path write_old_contours(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDataset* dataset = driver->Create((folder / "contours.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayer* layer = dataset->CreateLayer("contours", nullptr, wkbLineString, nullptr);
    OGRFieldDefn old("OLD", OFTInteger);
    // The field has to exist before the features are made, because each feature is built from the
    // layer's definition at that moment.
    EXPECT_EQ(layer->CreateField(&old), OGRERR_NONE);
    for (int value : {1, 2}) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("OLD", value);
        OGRLineString line;
        // Each line runs from x 0 to 10 at a height equal to its OLD value, so the two records
        // differ in shape as well as in attribute.
        line.addPoint(0, value);
        line.addPoint(10, value);
        feature.SetGeometry(&line);
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    // Closing writes the shapefile out and frees the dataset. Until then the files on disk may be
    // incomplete, and the test reads them with ogrinfo right afterwards.
    GDALClose(dataset);
    return folder / "contours.shp";
}

TEST_F(SurfaceCommandRun, AContourRunWhoseWritesFailLeavesTheOutputItReplacesWhole)
{
    // A wide cone: its contours need far more than the bytes the run may write.
    add_raster_layer(write_raster("wide.tif", 201, 201, 10.0, 500000, 6000000,
                                  [](int column, int row) { return 20.0 - 0.2 * std::hypot(column - 100.0, row - 100.0); }),
                     L"Cone");
    const std::filesystem::path old = write_old_contours(dir_ / "out");
    // Lists the file names in the output folder. The order of a directory listing is unspecified,
    // so the names are sorted to make two lists comparable.
    const auto files = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Both snapshots are taken before the dialog opens, so they also cover anything the dialog
    // itself does to the old output.
    const std::vector<std::string> files_before = files();
    const std::string before = ogrinfo(old, "-al -q");
    // Shows that ogrinfo really read the old records. If it had failed, two equal error texts
    // would pass the later comparison.
    ASSERT_NE(before.find("OLD (Integer) = 2"), std::string::npos) << before;

    ui::dialog_driver driver;
    wrapped<CContourDlg> dialog(nullptr, document_.get(), &any_layer_);
    // Points at the out folder, where the old contours are, so that the chosen name meets an
    // existing output.
    dialog.browse_output = [this](const velkor::output_request&) {
        return std::optional<velkor::chosen_output>(velkor::chosen_output{(dir_ / "out").wstring(), L"contours", 1});
    };
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(11613, L"5");
        w.type(11615, L"0");
        w.press(11627);
        w.press(IDOK);
    });
    // Queued before DoModal, because the question about replacing comes up while the dialog is
    // still open.
    driver.answer_next_message_box(IDYES);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Exactly one question is expected, and it names the output without the .shp extension.
    EXPECT_EQ(driver.messages(),
              std::vector<std::wstring>{L"The output " + (dir_ / "out" / "contours").wstring() +
                                        L" already exists.\nReplace it?"});
    HeadlessProgressTracker tracker;
    {
        // As on a full disk.
        ScopedFileSizeLimit limit(4096);
        // At a step of 5 the cone's rings have radii of 25, 50 and 75 cells and more. The ring of
        // 75 crosses about 600 grid lines, and at 16 bytes a point that is over 9000 bytes against
        // the 4096 allowed. The limit lasts only for this block, so the checks below are not
        // affected by it.
        EXPECT_ANY_THROW(run_create_contours(app_.get(), dialog, tracker));
    }
    // Released before the comparison, so the old files are read with no reference to the output
    // left in the dialog.
    dialog.output_feature_class = nullptr;
    // The old records must be unchanged in content, not merely present.
    EXPECT_EQ(ogrinfo(old, "-al -q"), before);
    // Nothing of the new contours under any name.
    EXPECT_EQ(files(), files_before);
    EXPECT_EQ(layer_names(focus_map().get()), std::vector<std::wstring>{L"Cone"});
}

// Puts two level lines, at 10 and 20 and 500 m apart, into the map before each test, so that a
// cell between them has a value known in advance.
class GridCommandRun : public SurfaceCommandRun {
protected:
    void SetUp() override
    {
        add_feature_layer(write_features("contours", wkbLineString, {{"HEIGHT", OFTReal}},
                                         {{"LINESTRING (500000 6000000, 501000 6000000)", {"10"}},
                                          {"LINESTRING (500000 6000500, 501000 6000500)", {"20"}}})
                              .get(),
                          L"Contours");
    }

    // Shows the dialog and leaves the choices in it for the run. The window driver lives only in
    // this helper, so no handler is active during the run. A failed assertion leaves the helper,
    // not the test that called it.
    void choose_grid(CContourToGridDlg& dialog)
    {
        // Answers the request for an output raster with folder, name and extension as separate
        // parts, which together make dem.tif.
        dialog.browse_raster = [this](const surface_dialogs::raster_request&) {
            return std::optional<surface_dialogs::chosen_raster>(
                surface_dialogs::chosen_raster{dir_.path().wstring(), L"dem", L".tif"});
        };
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(11705, L"HEIGHT [Double]");
            // A cell of 50 over 1000 m by 500 m gives 1000 / 50 + 1 = 21 columns and 11 rows.
            w.type(11708, L"50");
            w.press(11716);
            w.press(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
};

TEST_F(GridCommandRun, TheGridIsInterpolatedBetweenTheContoursAndAddedAsARasterLayer)
{
    wrapped<CContourToGridDlg> dialog(nullptr, document_.get(), &any_layer_);
    choose_grid(dialog);
    HeadlessProgressTracker tracker;
    run_create_grid(app_.get(), dialog, tracker);
    ASSERT_EQ(focus_map()->LayerCount(), 2);
    IRasterLayerPtr layer{focus_map()->Layer(0)};
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->ColumnCount(), 21);
    // The dialog, the local pointer and the map each hold on to the raster. All three let go
    // before GDAL opens the file afresh, so the value below comes from what is on disk.
    dialog.output_raster_dataset = nullptr;
    layer = nullptr;
    focus_map()->ClearLayers();
    std::unique_ptr<GDALDataset> raster(GDALDataset::Open((dir_ / "dem.tif").c_str(), GDAL_OF_RASTER));
    ASSERT_TRUE(raster);
    float middle = 0.0F;
    // Column 10 and row 5 are the middle of 21 by 11 cells, equally far from both lines, so the
    // expected value is (10 + 20) / 2 = 15.
    ASSERT_EQ(raster->GetRasterBand(1)->RasterIO(GF_Read, 10, 5, 1, 1, &middle, 1, 1, GDT_Float32, 0, 0, nullptr),
              CE_None);
    // Half-way between the lines at 10 and 20.
    EXPECT_NEAR(middle, 15.0, 0.5);
}

TEST_F(GridCommandRun, ACancelledGridRunDeletesTheRaster)
{
    wrapped<CContourToGridDlg> dialog(nullptr, document_.get(), &any_layer_);
    choose_grid(dialog);
    // The raster is already there when the dialog closes, before any run. Its absence further down
    // therefore means that the cancelled run removed it.
    ASSERT_TRUE(std::filesystem::exists(dir_ / "dem.tif"));
    HeadlessProgressTracker tracker;
    tracker.request_cancel();
    EXPECT_THROW(run_create_grid(app_.get(), dialog, tracker), OperationCancelledException);
    dialog.output_raster_dataset = nullptr;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "dem.tif"));
    // Only the contour layer from SetUp is left.
    EXPECT_EQ(focus_map()->LayerCount(), 1);
}

TEST_F(SurfaceCommandRun, OneHullPerGroupIsAddedToTheMap)
{
    std::vector<feature_row> rows;
    // Even numbers go to zone A and odd ones to B, with B shifted 100 m north. A gets the offsets
    // (0, 0), (20, 0) and (10, 10), B gets (10, 100), (0, 110) and (20, 110). Neither set lies on
    // one line, so both hulls are true polygons.
    for (int i = 0; i < 6; ++i)
        rows.push_back({"POINT (" + std::to_string(500000 + 10 * (i % 3)) + " " +
                            std::to_string(6000000 + 10 * (i / 3) + 100 * (i % 2)) + ")",
                        {i % 2 == 0 ? "A" : "B"}});
    add_feature_layer(write_features("wells", wkbPoint, {{"ZONE", OFTString}}, rows).get(), L"Wells");
    ui::dialog_driver driver;
    wrapped<CConvexHull> dialog(nullptr, document_.get(), &any_layer_);
    dialog.save_dialog = [this](const velkor::output_request&) { return output_in_folder(L"hulls"); };
    driver.on_next_window([&](ui::window_probe& w) {
        // Choosing a field makes the command build one hull for each value of it instead of one
        // for the whole layer.
        w.choose(12410, L"ZONE [String]");
        w.press(12409);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    HeadlessProgressTracker tracker;
    run_convex_hull(app_.get(), dialog, tracker);
    std::vector<std::wstring> zones;
    IFeatureCursorPtr cursor = dialog.output_feature_class->Search(nullptr, false);
    while (IFeaturePtr feature = cursor->NextFeature()) {
        // Value 2 is the zone the hull was made for. With the shape check it shows that every
        // group gave a polygon.
        zones.push_back(feature->Value(2).bstrVal());
        EXPECT_EQ(feature->Shape()->GeometryType(), esriGeometryPolygon);
    }
    EXPECT_EQ(zones, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(layer_names(focus_map().get()), (std::vector<std::wstring>{L"hulls", L"Wells"}));
}

// Works without any layer: the coordinate system and the extent come from the map's view alone,
// which SetUp fixes.
class FishnetCommandRun : public SurfaceCommandRun {
protected:
    void SetUp() override
    {
        focus_map()->putref_SpatialReference(projected(32633).get());
        IEnvelopePtr view(create_geometry(esriGeometryEnvelope));
        view->PutCoords(500000, 6000000, 501000, 6000600);
        IActiveViewPtr(focus_map())->put_Extent(view.get());
    }

    // Runs the dialog (typing the view's extent when asked) and the command's
    // step; the output's cell count and extent.
    std::pair<long, IEnvelopePtr> fishnet(const std::string& name, bool typed, bool transparent)
    {
        ui::dialog_driver driver;
        wrapped<CCreateFishnetDlg> dialog(nullptr, document_.get());
        // The counts are set on the dialog before it is shown. Three rows and four columns make 12
        // cells.
        dialog.set_rows_count(3);
        dialog.set_columns_count(4);
        dialog.rows_by_count = true;
        dialog.set_geometry_type(4);
        driver.on_next_window([&](ui::window_probe& w) {
            if (typed) {
                // The bounds are read while the dialog still shows those of the view, before the
                // custom choice, and are typed back as the same text.
                const std::vector<std::wstring> bounds = {w.state(15407).text, w.state(15409).text, w.state(15408).text,
                                                          w.state(15406).text};
                w.choose(15405, L"<Custom>");
                // The fields are emptied first, so the extent used can only come from the typing
                // below and not from text left standing.
                for (int id : {15407, 15409, 15408, 15406})
                    w.type(id, L"");
                w.type(15407, bounds[0]);
                w.type(15409, bounds[1]);
                w.type(15408, bounds[2]);
                w.type(15406, bounds[3]);
            }
            // The output is set directly and must be in place before OK is pressed. No save step
            // takes part here.
            dialog.set_output(path_of(name), 1);
            w.press(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        HeadlessProgressTracker tracker;
        run_create_fishnet(app_.get(), dialog, transparent, tracker);
        IFeatureClassPtr output = dialog.get_output();
        // The count and the extent are taken while the dialog is alive. The returned pointer keeps
        // its own reference to the extent.
        return {ITablePtr(output)->RowCount(nullptr), IGeoDatasetPtr(output)->Extent()};
    }
};

TEST_F(FishnetCommandRun, TheCurrentViewGivesTheCellsAndExtentOfTheSameTypedExtent)
{
    // Each run writes under its own name, so the second does not meet the output of the first.
    const auto [view_cells, view_extent] = fishnet("from_view", false, false);
    const auto [typed_cells, typed_extent] = fishnet("typed", true, false);
    EXPECT_EQ(view_cells, 12);
    EXPECT_EQ(typed_cells, view_cells);
    EXPECT_NEAR(typed_extent->XMin(), view_extent->XMin(), 1e-6);
    EXPECT_NEAR(typed_extent->YMin(), view_extent->YMin(), 1e-6);
    EXPECT_NEAR(typed_extent->XMax(), view_extent->XMax(), 1e-6);
    EXPECT_NEAR(typed_extent->YMax(), view_extent->YMax(), 1e-6);
    const std::vector<std::wstring> names = layer_names(focus_map().get());
    // Both nets are in the same map, the later one in front.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"typed", L"from_view"}));
}

TEST_F(FishnetCommandRun, TransparentPolygonsShowOutlinesOnly)
{
    // Only the effect on the map matters here, so the returned count and extent are dropped.
    fishnet("cells", false, true);
    IGeoFeatureLayerPtr layer{focus_map()->Layer(0)};
    ASSERT_TRUE(layer);
    IFillSymbolPtr fill{ISimpleRendererPtr(layer->Renderer())->Symbol()};
    ASSERT_TRUE(fill);
    // A null colour means the fill is not drawn, which leaves the outlines of the cells.
    EXPECT_TRUE(fill->Color()->NullColor());
}

}  // namespace
}  // namespace velkor::test
