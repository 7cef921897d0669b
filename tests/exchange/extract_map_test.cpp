// Extract Map on a map of real files, into each output kind: every copied
// class holds the features that intersect the area, cut at it, in the new
// reference; the raster is cut and projected; the layer file beside the
// output reads back with the group structure and the renderers, whose
// fields follow the names the output gave them.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <unistd.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/extract_map.h"
#include "exchange/feature_class_exporter.h"
#include "exchange/surface_exporter.h"
#include "platform/carto/document_file.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/scripted_answers.h"
#include "tests/exchange/extract_map_fixture.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// One row is one output format and a parameter of the ExtractMapRun suite. The path up to its
// first dot, "out" in each row, also names the layer file expected beside the output.
struct OutputKind {
    const char* label;
    int storage_type;
    const char* path;  // under the test folder
    const char* driver;  // what GDAL opens it with
    bool renames_fields;  // LANDUSE_CATEGORY is too long for it
};

// The order matters: derive_disk_limits and the full-disk test pick rows by index, 0 for
// shapefiles, 1 for the GeoPackage and 2 for the file geodatabase.
const OutputKind kinds[] = {
    {"shapefiles", ExtractMap::shapefile_folder, "out", "ESRI Shapefile", true},
    {"geopackage", ExtractMap::personal_geodatabase, "out.gpkg", "GPKG", false},
    {"filegdb", ExtractMap::file_geodatabase, "out.gdb", "OpenFileGDB", false},
};

// Only the named driver may open the path, so success also shows that the output is of that
// format. Returns null when it cannot be opened.
std::unique_ptr<GDALDataset> open_vector(const fs::path& path, const char* driver)
{
    const char* drivers[] = {driver, nullptr};
    return std::unique_ptr<GDALDataset>(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
}

// The clip polygon projected by GDAL, against which the outputs are measured. Only its corners are
// transformed, so edges stay straight in the target. The axis order is the caller's to set on the
// target; both callers use the traditional one, x before y.
std::unique_ptr<OGRGeometry> clip_in(OGRSpatialReference target)
{
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRGeometry* area = nullptr;
    OGRGeometryFactory::createFromWkt(ExtractMapData::clip_wkt(), &wgs84, &area);
    std::unique_ptr<OGRGeometry> owned(area);
    owned->transformTo(&target);
    return owned;
}

class ExtractMapRun : public testing::TestWithParam<OutputKind> {
protected:
    ExtractMapRun() : data_(dir_.path()) {}

    // Runs the extraction into the kind's path, clipped and projected to
    // web mercator; answers the field check's question with Yes.
    std::vector<ui::modal_record> run_extraction(const OutputKind& kind)
    {
        // The shapefile output folder exists before the run here;
        // AMissingShapefileFolderIsMadeOrNamed covers the run that has to make it.
        if (kind.storage_type == ExtractMap::shapefile_folder)
            fs::create_directories(dir_ / kind.path);
        ExtractMap job(data_.tree, kind.storage_type);
        job.output_path = com::path_text(dir_ / kind.path);
        job.extraction_area = data_.clip_area();
        job.clip_features = true;
        job.project_output_data = true;
        job.output_spatial_reference = create_spatial_reference_environment()->CreateSpatialReference(3857);
        // Alive for the whole run and holding a Yes only for the kind that renames fields. The
        // questions it was shown are returned, so that a test can check both their number and
        // their text.
        ui::scripted_answers answers;
        if (kind.renames_fields)
            answers.push(IDYES);
        HeadlessProgressTracker tracker;
        job.run(tracker);
        EXPECT_TRUE(job.output_group_layer());
        return answers.shown();
    }

    // Declared before data_, so the folder exists when the data is written into it and is removed
    // only after the layers over its files are gone.
    TempDir dir_;
    ExtractMapData data_;
};

// Reads the output back with GDAL alone and compares it with counts worked out from the source
// shapes. The projection, the clipping and the selection of features are each checked separately,
// so a failure shows which of them went wrong.
TEST_P(ExtractMapRun, EveryClassHoldsTheIntersectingFeaturesCutAtTheAreaInTheNewReference)
{
    const OutputKind& kind = GetParam();
    const auto questions = run_extraction(kind);
    if (kind.renames_fields) {
        // Fatal, because the next lines index the first question.
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].text.find(L"The following Errors are found:"), std::wstring::npos);
        EXPECT_NE(questions[0].text.find(L"LANDUSE_CATEGORY"), std::wstring::npos) << questions[0].text;
    } else {
        // The message is evaluated only when the check fails, that is, when there is a first
        // question to print.
        EXPECT_TRUE(questions.empty()) << questions[0].text;
    }

    OGRSpatialReference mercator;
    mercator.importFromEPSG(3857);
    mercator.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRGeometry> area = clip_in(mercator);
    // A cut edge may differ from GDAL's own by rounding, so shapes are tested against the area
    // grown by one metre.
    std::unique_ptr<OGRGeometry> margin(area->Buffer(1.0));

    const fs::path wells_path = kind.storage_type == ExtractMap::shapefile_folder ? dir_ / kind.path : dir_ / kind.path;
    const struct {
        const char* layer;
        std::size_t expected;
    } classes[] = {{"roads", intersecting(ExtractMapData::road_shapes())},
                   {"parcels", intersecting(ExtractMapData::parcel_shapes())},
                   {"wells", intersecting(ExtractMapData::well_shapes())}};
    // For shapefiles the path is the folder: GDAL opens it as one dataset with a layer for each
    // shapefile, so all three kinds are read the same way.
    std::unique_ptr<GDALDataset> output = open_vector(wells_path, kind.driver);
    ASSERT_TRUE(output) << wells_path;
    for (const auto& c : classes) {
        SCOPED_TRACE(c.layer);
        OGRLayer* layer = output->GetLayerByName(c.layer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(static_cast<std::size_t>(layer->GetFeatureCount()), c.expected);
        ASSERT_TRUE(layer->GetSpatialRef());
        EXPECT_TRUE(layer->GetSpatialRef()->IsSame(&mercator)) << layer->GetSpatialRef()->GetName();
        layer->ResetReading();
        while (std::unique_ptr<OGRFeature> feature{layer->GetNextFeature()}) {
            const OGRGeometry* shape = feature->GetGeometryRef();
            ASSERT_TRUE(shape);
            EXPECT_TRUE(margin->Contains(shape)) << "cut at the area";
        }
    }
    // The road that crosses the area keeps only its part inside.
    OGRLayer* roads = output->GetLayerByName("roads");
    // 'Main' is the first of road_shapes(), the one that enters and leaves the area.
    roads->SetAttributeFilter("NAME = 'Main'");
    std::unique_ptr<OGRFeature> main{roads->GetNextFeature()};
    ASSERT_TRUE(main);
    // The road starts at 10.1 east and the area's west edge is at 10.2, so the cut road must start
    // at 10.2. Left uncut it would start about 11 km further west in web mercator, far beyond the
    // one metre allowed.
    OGRPoint west(10.2, 50.5);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    west.assignSpatialReference(&wgs84);
    west.transformTo(&mercator);
    OGREnvelope extent;
    main->GetGeometryRef()->getEnvelope(&extent);
    EXPECT_NEAR(extent.MinX, west.getX(), 1.0);
}

// The raster is compared with the bounding rectangle of the clip polygon and not with the polygon,
// since its extent can only be a rectangle. The corners come from the file's own transform and
// size.
TEST_P(ExtractMapRun, TheRasterIsCutToTheAreasRectangleAndProjected)
{
    const OutputKind& kind = GetParam();
    run_extraction(kind);
    // A file of the output folder under the source's name; beside a geodatabase.
    const fs::path raster =
        kind.storage_type == ExtractMap::shapefile_folder ? dir_ / kind.path / "dem.tif" : dir_ / "dem.tif";
    ASSERT_TRUE(fs::is_regular_file(raster)) << raster;
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(raster.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    ASSERT_TRUE(dataset);
    EXPECT_STREQ(dataset->GetDriver()->GetDescription(), "GTiff");
    OGRSpatialReference mercator;
    mercator.importFromEPSG(3857);
    ASSERT_TRUE(dataset->GetSpatialRef());
    EXPECT_TRUE(dataset->GetSpatialRef()->IsSame(&mercator));
    double transform[6];
    dataset->GetGeoTransform(transform);
    // A copy of the file's reference with x first, so that the expected rectangle is in the same
    // axis order as the transform.
    OGRSpatialReference traditional(*dataset->GetSpatialRef());
    traditional.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGREnvelope expected;
    clip_in(traditional)->getEnvelope(&expected);
    const double west = transform[0];
    const double north = transform[3];
    const double east = west + transform[1] * dataset->GetRasterXSize();
    // transform[5] is negative for a grid whose rows run south, so adding the height moves down
    // from the north edge.
    const double south = north + transform[5] * dataset->GetRasterYSize();
    // Within a couple of source cells (about 1.1 km) of the area's rectangle.
    EXPECT_NEAR(west, expected.MinX, 2500);
    EXPECT_NEAR(east, expected.MaxX, 2500);
    // Web mercator stretches with latitude: 0.01 degree is about 1113 m along x, but near 50.5
    // north about 1113 / 0.636 = 1750 m along y. Two cells are therefore about 2230 m one way and
    // 3500 m the other.
    EXPECT_NEAR(north, expected.MaxY, 3500);
    EXPECT_NEAR(south, expected.MinY, 3500);
}

// Follows the layer file from disk to symbols: it must open without notes, keep the map's order
// and nesting, point at the copied data, and draw by a field that exists in the copy under
// whatever name the output gave it.
TEST_P(ExtractMapRun, TheLayerFileKeepsTheGroupsAndTheRendererFollowsTheNewFieldNames)
{
    const OutputKind& kind = GetParam();
    run_extraction(kind);
    // Cuts the path at its first dot and adds the extension: "out.gpkg" gives "out.lyr", and
    // "out", which has no dot, is kept whole and gives the same.
    const fs::path layer_file = dir_ / (std::string(kind.path).substr(0, std::string(kind.path).find('.')) + ".lyr");
    ASSERT_TRUE(fs::exists(layer_file)) << layer_file;
    std::vector<std::wstring> notes;
    // The notes collect what the reader has to say about the file; an empty list is part of the
    // expected result.
    ILayerPtr read = carto::read_layer_file(layer_file, &notes);
    EXPECT_TRUE(notes.empty()) << testing::PrintToString(notes);
    ICompositeLayerPtr group{read};
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Count(), 4);
    EXPECT_EQ(group->Layer(0)->Name(), L"Roads");
    EXPECT_EQ(group->Layer(1)->Name(), L"Parcels");
    EXPECT_EQ(group->Layer(2)->Name(), L"Utilities");
    EXPECT_EQ(group->Layer(3)->Name(), L"Elevation");
    // The cast asks for another interface of the same layer and is null if the layer is not a
    // group, which the next check turns into a failure.
    ICompositeLayerPtr utilities{group->Layer(2)};
    ASSERT_TRUE(utilities);
    ASSERT_EQ(utilities->Count(), 1);
    EXPECT_EQ(utilities->Layer(0)->Name(), L"Wells");
    EXPECT_TRUE(IRasterLayerPtr(group->Layer(3))->Raster());

    IFeatureLayerPtr parcels{group->Layer(1)};
    IFeatureClassPtr parcels_class = parcels->FeatureClass();
    ASSERT_TRUE(parcels_class) << "the layer points at the copy";
    IUniqueValueRendererPtr renderer{IGeoFeatureLayerPtr(parcels)->Renderer()};
    ASSERT_TRUE(renderer) << "the unique values came along";
    const std::wstring field = renderer->Field(0);
    // The renderer holds only a field name, so the name is looked up in the copied class; a
    // negative index would mean the renderer still refers to a field the copy does not have.
    EXPECT_GE(parcels_class->Fields()->FindField(field), 0) << field;
    if (kind.renames_fields)
        EXPECT_NE(field, L"LANDUSE_CATEGORY");
    else
        EXPECT_EQ(field, L"LANDUSE_CATEGORY");
    // All three values are kept although only two parcels are copied: the third, "town", stays in
    // the renderer without a feature.
    EXPECT_EQ(renderer->ValueCount(), 3);

    // Each copied parcel draws with its land use's symbol, not the default.
    IFeatureCursorPtr cursor = parcels_class->Search(nullptr, false);
    int drawn = 0;
    while (IFeaturePtr feature = cursor->NextFeature()) {
        const VARIANT value = feature->Value(parcels_class->Fields()->FindField(field));
        ISymbolPtr expected = renderer->Symbol(value.bstrVal());
        ASSERT_TRUE(expected) << value.bstrVal();
        // Compares the symbol objects themselves: the one found by the parcel's value and the one
        // the renderer picks for the feature must be the same, which a default symbol would not
        // be.
        EXPECT_EQ(IFeatureRendererPtr(renderer)->SymbolByFeature(feature.get()).get(), expected.get());
        ++drawn;
    }
    // Two of the three parcels meet the area; the count also shows that the loop ran at all.
    EXPECT_EQ(drawn, 2);
}

// The cancel is requested before the run starts, so the job meets it at its first look at the
// tracker. The run must end in the exception, with no group layer and no layer file.
TEST_P(ExtractMapRun, ACancelledRunLeavesNoClassUnderAResultsNameAndNoLayerFile)
{
    const OutputKind& kind = GetParam();
    if (kind.storage_type == ExtractMap::shapefile_folder)
        fs::create_directories(dir_ / kind.path);
    ExtractMap job(data_.tree, kind.storage_type);
    job.output_path = com::path_text(dir_ / kind.path);
    job.extraction_area = data_.clip_area();
    HeadlessProgressTracker tracker;
    tracker.request_cancel();
    EXPECT_THROW(job.run(tracker), OperationCancelledException);
    EXPECT_FALSE(job.output_group_layer());
    EXPECT_FALSE(fs::exists(dir_ / (std::string(kind.path).substr(0, std::string(kind.path).find('.')) + ".lyr")));
    // Whether the output itself is still there is left open: if it opens, it must not hold the
    // roads.
    if (std::unique_ptr<GDALDataset> output = open_vector(dir_ / kind.path, kind.driver)) {
        EXPECT_EQ(output->GetLayerByName("roads"), nullptr) << "the half-copied roads are gone";
    }
}

// The label becomes the end of each test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ExtractMapRun, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<OutputKind>& info) { return std::string(info.param.label); });

// Runs twice into the same blocked folder: first with OK, where the other layers must still
// arrive, then with Cancel, where the run must end without a layer file.
TEST(ExtractMapFailure, ALayerThatCannotBeCopiedIsReportedAndTheOthersGoOn)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    // A folder where the roads' shapefile would go: its class cannot be made.
    fs::create_directories(dir / "out" / "roads.shp");
    ExtractMap job(data.tree, ExtractMap::shapefile_folder);
    job.output_path = com::path_text(dir / "out");
    job.extraction_area = data.clip_area();
    HeadlessProgressTracker tracker;
    std::vector<ui::modal_record> shown;
    {
        // The block ends this script before the second run sets up its own; the questions are
        // copied out first because they are needed after it.
        ui::scripted_answers answers;
        // Answers are queued in the order of the questions. The roads come first in the map, so
        // their failure is asked about before the field names of the parcels.
        answers.push(IDOK);  // go on after the roads
        answers.push(IDYES);  // the parcels' field names
        job.run(tracker);
        shown = answers.shown();
    }
    ASSERT_EQ(shown.size(), 2u);
    // rfind with position 0 matches only at the very start, so this tests a prefix; the reason
    // that follows it is not pinned down.
    EXPECT_EQ(shown[0].text.rfind(L"Extraction of 'Roads' layer failed. Reason:\n", 0), 0u) << shown[0].text;
    ASSERT_FALSE(job.warnings().empty());
    EXPECT_EQ(job.warnings()[0].rfind(L"The layer 'Roads' was not extracted: ", 0), 0u);
    EXPECT_NE(shown[0].text.find(L"\n\nContinue map extraction?"), std::wstring::npos);
    ICompositeLayerPtr group{job.output_group_layer()};
    // The failed layer is left out of the group and no gap remains: four top-level layers become
    // three and Parcels moves to index 0.
    ASSERT_EQ(group->Count(), 3);
    EXPECT_EQ(group->Layer(0)->Name(), L"Parcels");
    EXPECT_TRUE(fs::exists(dir / "out" / "parcels.shp"));
    EXPECT_TRUE(fs::exists(dir / "out.lyr"));

    // Cancel in the same question stops the extraction: no layer file.
    fs::remove(dir / "out.lyr");
    // The folder named roads.shp is still in place, so the second run meets the same failure and
    // Cancel is its first answer.
    ExtractMap again(data.tree, ExtractMap::shapefile_folder);
    again.output_path = com::path_text(dir / "out");
    again.extraction_area = data.clip_area();
    ui::scripted_answers cancel;
    cancel.push(IDCANCEL);
    EXPECT_THROW(again.run(tracker), OperationCancelledException);
    EXPECT_FALSE(fs::exists(dir / "out.lyr"));
}

// Every file an earlier listing held is there with the same bytes.
void expect_unchanged(const std::vector<std::pair<std::string, std::string>>& before, const fs::path& folder)
{
    // Compares pairs of path and bytes and looks only for the earlier ones, so new files are
    // allowed. Tests that allow no new file compare the whole listings instead.
    const auto after = faults::test::folder_bytes(folder);
    for (const auto& file : before)
        EXPECT_NE(std::find(after.begin(), after.end(), file), after.end()) << file.first << " changed or went";
}

// Each case aims the output at a place that one of the map's own layers is read from. The refusal
// must come as an exception that names that layer, with no question asked and not a byte changed
// in the source folder.
TEST(ExtractMapOutputPlace, AnOutputThatHoldsAnInputIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    const auto inputs = faults::test::folder_bytes(dir / "src");
    // The third case names the same geodatabase through ".." and with a trailing slash, so
    // comparing the paths as plain text would not be enough to recognise it.
    const struct {
        int storage_type;
        const char* output;
        const wchar_t* layer;
    } cases[] = {{ExtractMap::personal_geodatabase, "src/parcels.gpkg", L"'Parcels'"},
                 {ExtractMap::file_geodatabase, "src/utility.gdb", L"'Wells'"},
                 {ExtractMap::file_geodatabase, "src/../src/utility.gdb/", L"'Wells'"},
                 {ExtractMap::shapefile_folder, "src", L"'Roads'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        ExtractMap job(data.tree, c.storage_type);
        job.output_path = com::path_text(dir / c.output);
        job.extraction_area = data.clip_area();
        HeadlessProgressTracker tracker;
        ui::scripted_answers answers;
        try {
            job.run(tracker);
            // Reached only when the run does not throw; without it a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << "the run went ahead";
        } catch (const velkor::exception& refused) {
            EXPECT_NE(refused.message().find(L"Source and output storages must be different."), std::wstring::npos);
            EXPECT_NE(refused.message().find(c.layer), std::wstring::npos) << com::utf8_from_wide(refused.message());
        }
        EXPECT_TRUE(answers.shown().empty());
        EXPECT_EQ(faults::test::folder_bytes(dir / "src"), inputs);
        // The raster of a GeoPackage or geodatabase goes beside it, which here is the source
        // folder, where dem.tif is taken. A run that had begun to write would leave its raster as
        // dem_0.tif.
        EXPECT_FALSE(fs::exists(dir / "src" / "dem_0.tif"));
    }
}

// The counterpart of the refusal: the output shares the folder with the inputs but is none of
// them, so the run goes ahead. Its raster would be dem.tif, the name of the source, and must move
// to dem_0.tif.
TEST(ExtractMapOutputPlace, AnOutputBesideTheInputsKeepsThemAndItsRasterTakesAFreeName)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    const auto inputs = faults::test::folder_bytes(dir / "src");
    ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
    job.output_path = com::path_text(dir / "src" / "new.gpkg");
    job.extraction_area = data.clip_area();
    HeadlessProgressTracker tracker;
    job.run(tracker);
    expect_unchanged(inputs, dir / "src");
    EXPECT_TRUE(fs::is_regular_file(dir / "src" / "dem.tif"));
    EXPECT_TRUE(fs::is_regular_file(dir / "src" / "dem_0.tif"));
    ICompositeLayerPtr group{job.output_group_layer()};
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Count(), 4);
}

// Fails the run at its last step, when there is the most to undo, once with a GeoPackage the run
// makes itself and once with a geodatabase that was there before. The first must vanish as a
// whole; the second must lose only what the run added.
TEST(ExtractMapFailure, AFailedRunRemovesEverythingItMadeAndNothingElse)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    // The raster's cells cannot be read (its file was cut short after the
    // map opened it): the raster step, the last, fails after the three
    // classes were written. A file of the raster's name is the user's and stays.
    fs::resize_file(dir / "src" / "dem.tif", 2048);
    // This stands where the run's raster would go, so the run has to take dem_0.tif and the
    // cleanup has to tell the two apart.
    std::ofstream(dir / "dem.tif") << "not a raster";
    // Listed after the raster was cut short, so the later comparison expects the shortened file.
    const auto inputs = faults::test::folder_bytes(dir / "src");
    ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
    job.output_path = com::path_text(dir / "out.gpkg");
    job.extraction_area = data.clip_area();
    HeadlessProgressTracker tracker;
    std::vector<ui::modal_record> shown;
    {
        ui::scripted_answers stop;
        stop.push(IDCANCEL);
        EXPECT_THROW(job.run(tracker), OperationCancelledException);
        shown = stop.shown();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.rfind(L"Extraction of 'Elevation' layer failed. Reason:\n", 0), 0u) << shown[0].text;
    EXPECT_FALSE(job.output_group_layer());
    EXPECT_FALSE(fs::exists(dir / "out.gpkg")) << "the GeoPackage the run made is gone";
    EXPECT_FALSE(fs::exists(dir / "out.lyr"));
    EXPECT_EQ(faults::test::file_bytes(dir / "dem.tif"), "not a raster");
    EXPECT_FALSE(fs::exists(dir / "dem_0.tif")) << "the run's raster is left";
    EXPECT_EQ(faults::test::folder_bytes(dir / "src"), inputs);

    // Into an existing file geodatabase: its own classes stay, the run's go.
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
    {
        // The block closes the new geodatabase, so that its layer is on disk before the run opens
        // it.
        std::unique_ptr<GDALDataset> existing(
            driver->Create((dir / "kept.gdb").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(existing);
        existing->CreateLayer("earlier", nullptr, wkbPoint, nullptr);
    }
    ExtractMap into_existing(data.tree, ExtractMap::file_geodatabase);
    into_existing.output_path = com::path_text(dir / "kept.gdb");
    into_existing.extraction_area = data.clip_area();
    ui::scripted_answers stop;
    stop.push(IDCANCEL);
    // The shortened raster fails this run as well, after the classes have been written into the
    // existing geodatabase.
    EXPECT_THROW(into_existing.run(tracker), OperationCancelledException);
    std::unique_ptr<GDALDataset> kept = open_vector(dir / "kept.gdb", "OpenFileGDB");
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->GetLayerByName("earlier"));
    for (const char* name : {"roads", "parcels", "wells"})
        EXPECT_FALSE(kept->GetLayerByName(name)) << name;
}

// Features without a shape meet no area, clipped or not: they are left out
// and counted in a warning naming the layer, the rest are all written.
TEST(ExtractMapWarnings, FeaturesWithoutAShapeAreLeftOutAndCounted)
{
    TempDir dir;
    // Two triangles well inside the clip polygon and two features without a shape. Clipping does
    // not change the triangles' number, so both rounds expect two features.
    const std::vector<std::string> shapes = {"POLYGON ((10.3 50.3, 10.4 50.3, 10.4 50.4, 10.3 50.3))", "",
                                             "POLYGON ((10.5 50.3, 10.6 50.3, 10.6 50.4, 10.5 50.3))", ""};
    ILayerPtr counties = make_polygon_layer(dir / "counties.gpkg", L"counties", shapes);
    // A layer with nothing missing beside the first one: the exact list of warnings below shows
    // that it gets none.
    ILayerPtr whole = make_polygon_layer(dir / "whole.gpkg", L"whole", {shapes[0]});
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clipped" : "not clipped");
        LayerTree tree;
        tree.add(counties.get(), LayerTree::root_id, true);
        tree.add(whole.get(), LayerTree::root_id, true);
        // A different output for each round, so the second does not meet the first one's
        // GeoPackage.
        const fs::path out = dir / (clip ? "clipped.gpkg" : "whole_features.gpkg");
        ExtractMap job(tree, ExtractMap::personal_geodatabase);
        job.output_path = com::path_text(out);
        job.extraction_area = from_wkt(ExtractMapData::clip_wkt());
        job.extraction_area->put_SpatialReference(
            create_spatial_reference_environment()->CreateSpatialReference(4326).get());
        job.clip_features = clip;
        HeadlessProgressTracker tracker;
        ui::scripted_answers answers;
        job.run(tracker);
        EXPECT_TRUE(answers.shown().empty());
        EXPECT_EQ(job.warnings(),
                  std::vector<std::wstring>{L"The layer 'counties' has 2 feature(s) without a shape; no area meets "
                                            L"them, so they were left out."});
        const std::string info = ogrinfo(out, "-so -al");
        // The report lists several layers, so the search starts at the heading of this one.
        const std::size_t counties_at = info.find("Layer name: counties\n");
        ASSERT_NE(counties_at, std::string::npos) << info;
        // Both searches start at the same place; they give the same position only if the first
        // count after the heading is 2, so the count of a later layer cannot satisfy the check.
        EXPECT_EQ(info.find("Feature Count: ", counties_at), info.find("Feature Count: 2\n", counties_at)) << info;
    }
}

// Two layers of one name from different data are named apart in the
// closing warnings: by their groups, or by their data where both stand
// in the same place.
TEST(ExtractMapWarnings, LayersOfOneNameAreToldApart)
{
    TempDir dir;
    const std::vector<std::string> shapes = {"POLYGON ((10.3 50.3, 10.4 50.3, 10.4 50.4, 10.3 50.3))", ""};
    const fs::path first = dir / "first.gpkg";
    const fs::path second = dir / "second.gpkg";
    ILayerPtr counties_a = make_polygon_layer(first, L"counties", shapes);
    ILayerPtr counties_b = make_polygon_layer(second, L"counties", shapes);
    // Builds the expected warning around a label, so that the cases differ only in how they tell
    // the two layers apart.
    const auto warning = [](const std::wstring& label) {
        return L"The layer '" + label + L"' has 1 feature(s) without a shape; no area meets them, so they were left out.";
    };
    // One arrangement of the same two layers and the warnings it must give, in map order.
    struct grouping {
        const char* how;
        bool in_groups;
        std::vector<std::wstring> expected;
    };
    // Directly in the map, the label gets the path of the class inside its GeoPackage, such as
    // ".../first.gpkg/counties". In groups the group's name is enough, as in "counties (2019)".
    const grouping cases[] = {
        {"both in the map", false,
         {warning(L"counties (" + com::path_text(first / "counties") + L")"),
          warning(L"counties (" + com::path_text(second / "counties") + L")")}},
        {"each in a group", true, {warning(L"counties (2019)"), warning(L"counties (2020)")}},
    };
    int run = 0;
    for (const grouping& c : cases) {
        SCOPED_TRACE(c.how);
        LayerTree tree;
        if (c.in_groups) {
            // Each layer gets a group of its own, and only the groups are added to the tree.
            for (const auto& [group_name, layer] : {std::pair{L"2019", counties_a}, std::pair{L"2020", counties_b}}) {
                auto group = com::make<carto::GroupLayer>();
                ILayerPtr(group.get())->put_Name(group_name);
                IGroupLayerPtr(group.get())->Add(layer.get());
                tree.add(ILayerPtr(group.get()).get(), LayerTree::root_id, true);
            }
        } else {
            tree.add(counties_a.get(), LayerTree::root_id, true);
            tree.add(counties_b.get(), LayerTree::root_id, true);
        }
        ExtractMap job(tree, ExtractMap::personal_geodatabase);
        // The counter gives each case its own output, out1.gpkg and then out2.gpkg.
        job.output_path = com::path_text(dir / ("out" + std::to_string(++run) + ".gpkg"));
        job.extraction_area = from_wkt(ExtractMapData::clip_wkt());
        job.extraction_area->put_SpatialReference(
            create_spatial_reference_environment()->CreateSpatialReference(4326).get());
        HeadlessProgressTracker tracker;
        ui::scripted_answers answers;
        job.run(tracker);
        EXPECT_EQ(job.warnings(), c.expected);
    }
}

// A shapefile folder that does not exist is made when the folder above it
// exists; one further down is named, and nothing is written.
TEST(ExtractMapOutputPlace, AMissingShapefileFolderIsMadeOrNamed)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    {
        // Only the last folder is missing here: the run makes "ex1" and puts the layer file beside
        // it, not in it.
        ExtractMap job(data.tree, ExtractMap::shapefile_folder);
        job.output_path = com::path_text(dir / "ex1");
        job.extraction_area = data.clip_area();
        HeadlessProgressTracker tracker;
        ui::scripted_answers answers;
        answers.push(IDYES);  // the parcels' field names
        job.run(tracker);
        EXPECT_TRUE(job.output_group_layer());
        const std::string info = ogrinfo(dir / "ex1" / "roads.shp", "-so -al");
        EXPECT_NE(info.find("Feature Count: " + std::to_string(intersecting(ExtractMapData::road_shapes()))),
                  std::string::npos)
            << info;
        EXPECT_TRUE(fs::is_regular_file(dir / "ex1" / "dem.tif"));
        EXPECT_TRUE(fs::is_regular_file(dir / "ex1.lyr"));
    }
    {
        // Here the folder above is missing too. The message must name that one, "missing", and not
        // the output folder, and the run must not make it.
        ExtractMap job(data.tree, ExtractMap::shapefile_folder);
        job.output_path = com::path_text(dir / "missing" / "ex2");
        job.extraction_area = data.clip_area();
        HeadlessProgressTracker tracker;
        // No answer is queued: the refusal must arrive as an exception, without a question.
        ui::scripted_answers answers;
        try {
            job.run(tracker);
            ADD_FAILURE() << "the run went ahead";
        } catch (const velkor::exception& refused) {
            EXPECT_EQ(refused.message(), L"The folder \"" + com::path_text(dir / "missing") + L"\" does not exist.");
        }
        EXPECT_TRUE(answers.shown().empty());
        EXPECT_FALSE(fs::exists(dir / "missing"));
        EXPECT_FALSE(fs::exists(dir / "missing" / "ex2.lyr"));
    }
}

// The same as clip_area() for any WKT: parses it and sets longitude and latitude as its reference,
// which the text cannot carry.
IGeometryPtr area_in_degrees(const char* wkt)
{
    IGeometryPtr area = from_wkt(wkt);
    area->put_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(4326).get());
    return area;
}

// One area that must be repaired and four that must be refused. A refused run leaves neither the
// GeoPackage nor the layer file, so the area has to be judged before any output is made.
TEST(ExtractMapArea, ASelfCrossingAreaIsRepairedAndOneThatHoldsNoDataIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    // The bow-tie's diagonals cross at (10.5, 50.5), giving a west and an east triangle. The "no
    // size" ring has all its corners on the line y = x + 40, so its area is zero. "none" passes no
    // geometry at all.
    const struct {
        const char* label;
        IGeometryPtr area;
        const wchar_t* refusal;  // null: the run goes ahead
    } cases[] = {
        {"bow-tie", area_in_degrees("POLYGON ((10.2 50.2, 10.8 50.8, 10.8 50.2, 10.2 50.8, 10.2 50.2))"), nullptr},
        {"far away", area_in_degrees("POLYGON ((100 0, 101 0, 101 1, 100 1, 100 0))"),
         L"The extraction area meets no data of the chosen layers, so nothing was extracted."},
        {"no size", area_in_degrees("POLYGON ((10.2 50.2, 10.8 50.8, 10.5 50.5, 10.2 50.2))"),
         L"The extraction area is empty or has no size, so nothing was extracted."},
        {"empty", area_in_degrees("POLYGON EMPTY"),
         L"The extraction area is empty or has no size, so nothing was extracted."},
        {"none", nullptr, L"The extraction area is empty or has no size, so nothing was extracted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The label doubles as the file name, which keeps the cases from meeting each other's
        // output.
        const fs::path out = dir / (std::string(c.label) + ".gpkg");
        ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
        job.output_path = com::path_text(out);
        job.extraction_area = c.area;
        HeadlessProgressTracker tracker;
        ui::scripted_answers answers;
        if (c.refusal) {
            try {
                job.run(tracker);
                ADD_FAILURE() << "the run went ahead";
            } catch (const velkor::exception& refused) {
                EXPECT_EQ(refused.message(), c.refusal);
            }
            EXPECT_FALSE(fs::exists(out));
            EXPECT_FALSE(fs::exists(dir / (std::string(c.label) + ".lyr")));
        } else {
            job.run(tracker);
            std::unique_ptr<GDALDataset> output = open_vector(out, "GPKG");
            ASSERT_TRUE(output);
            // A parcel in each triangle of the bow-tie, and the road across both.
            OGRLayer* parcels = output->GetLayerByName("parcels");
            ASSERT_TRUE(parcels);
            EXPECT_EQ(parcels->GetFeatureCount(), 2);
            OGRLayer* roads = output->GetLayerByName("roads");
            ASSERT_TRUE(roads);
            // Only the first road counts. The second runs along x = 10.5 up to 50.45 and stops
            // short of the crossing point at 50.5, the only place where the bow-tie touches that
            // line.
            EXPECT_EQ(roads->GetFeatureCount(), 1);
        }
        EXPECT_TRUE(answers.shown().empty()) << answers.shown()[0].text;
    }
}

TEST(ExtractMapFailure, ALayerWhoseDataIsMissingIsNamedAndTheOthersAreExtracted)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    // A layer made over no feature class stands for one whose data cannot be found when the map is
    // opened.
    IFeatureLayerPtr lost = carto::make_feature_layer(nullptr);
    ILayerPtr(lost)->put_Name(L"Lost");
    LayerTree tree = data.tree;
    // Added at the root after the map's own layers, so the run reaches it when the others have
    // been dealt with.
    tree.add(ILayerPtr(lost).get(), LayerTree::root_id, true);
    ExtractMap job(tree, ExtractMap::personal_geodatabase);
    job.output_path = com::path_text(dir / "out.gpkg");
    job.extraction_area = data.clip_area();
    HeadlessProgressTracker tracker;
    std::vector<ui::modal_record> shown;
    {
        ui::scripted_answers answers;
        answers.push(IDOK);
        job.run(tracker);
        shown = answers.shown();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              L"Extraction of 'Lost' layer failed. Reason:\nThe data of this layer cannot be found.\n\n"
              L"Continue map extraction?");
    // The closing box lists it among the warnings.
    EXPECT_EQ(job.warnings(),
              std::vector<std::wstring>{L"The layer 'Lost' was not extracted: The data of this layer cannot be found."});
    ICompositeLayerPtr group{job.output_group_layer()};
    ASSERT_TRUE(group);
    // The four top-level layers of the map; the lost one is left out.
    EXPECT_EQ(group->Count(), 4);
}

// A limit on file size makes writes fail as they would on a full disk. It holds for a whole
// process, so the run goes into a child, which reports through its exit code and a text file.
TEST(ExtractMapFailure, ARasterThatDoesNotFitIsNamedWithItsCauseAndAStoppedRunLeavesNothing)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    fs::create_directories(dir / "out");
    const fs::path questions = dir / "questions.txt";
    // Room for the small classes, not for the raster.
    faults::test::ChildSetup full;
    // The area's rectangle covers about 60 x 60 cells of the grid, 7200 bytes at two bytes a cell,
    // so the raster passes 4096 bytes while the files of the small classes stay below it.
    full.file_size_limit = 4096;
    faults::test::Child child = faults::test::Child::function(
        [&] {
            ExtractMap job(data.tree, ExtractMap::shapefile_folder);
            job.output_path = com::path_text(dir / "out");
            job.extraction_area = data.clip_area();
            HeadlessProgressTracker tracker;
            ui::scripted_answers answers;
            // The parcels' question comes first because the classes are written before the raster.
            answers.push(IDYES);  // the parcels' field names
            answers.push(IDCANCEL);  // stop at the raster
            // The codes tell the outcomes apart for the parent: 0 for a run that finished, 4 for
            // one that was cancelled, 3 for one that failed, with the message in the text file.
            int code = 0;
            std::string failure;
            try {
                job.run(tracker);
            } catch (const OperationCancelledException&) {
                code = 4;
            } catch (const velkor::exception& error) {
                failure = com::utf8_from_wide(error.message());
                code = 3;
            } catch (const _com_error& error) {
                failure = com::utf8_from_wide(error.Description());
                code = 3;
            }
            // Written only after the run. The limit still applies to this file, but the few lines
            // stay far below it.
            std::ofstream out(questions);
            out << failure << "\n----\n";
            for (const ui::modal_record& shown : answers.shown())
                out << com::utf8_from_wide(shown.text) << "\n----\n";
            return code;
        },
        full);
    const faults::test::Finished finished = child.wait();
    const std::string shown = faults::test::file_bytes(questions);
    // The child's error output and the questions are printed here, as they are the only trace of
    // what happened in it.
    ASSERT_EQ(finished.exit_code, 4) << finished.err << shown;
    EXPECT_NE(shown.find("Extraction of 'Elevation' layer failed. Reason:\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("dem.tif"), std::string::npos) << shown;
    // The system's own text for a write beyond the limit: the user must see this cause and not
    // just that the copy failed.
    EXPECT_NE(shown.find("File too large"), std::string::npos) << "the cause: " << shown;
    // Stopped there: nothing of the run is left, neither the damaged raster
    // nor the classes written before it.
    EXPECT_TRUE(fs::is_empty(dir / "out")) << faults::test::folder_bytes(dir / "out").size();
    EXPECT_FALSE(fs::exists(dir / "out.lyr"));
}

// Runs the extraction into `kind` in a child whose writes fail past
// `limit` bytes a file, as on a full disk, answering the questions in
// order; the questions shown, then "finished", "cancelled" or the run's
// failure.
std::vector<std::string> extract_on_a_full_disk(const fs::path& folder, ExtractMapData& data, const OutputKind& kind,
                                                unsigned long limit, const std::vector<int>& answers_in_order)
{
    // Made in the parent before the child starts, so the folder remains after a failed run and the
    // caller checks that it is empty.
    if (kind.storage_type == ExtractMap::shapefile_folder)
        fs::create_directories(folder / kind.path);
    // Through a pipe: the file size limit does not bind it.
    faults::test::ChildSetup full;
    full.file_size_limit = limit;
    const auto [text, finished] = faults::test::report_of_child(
        [&]() -> std::string {
            ExtractMap job(data.tree, kind.storage_type);
            job.output_path = com::path_text(folder / kind.path);
            job.extraction_area = data.clip_area();
            HeadlessProgressTracker tracker;
            ui::scripted_answers answers;
            for (int answer : answers_in_order)
                answers.push(answer);
            // Becomes the last entry of the report. A run that throws replaces it, so one of the
            // outcomes is always there, after the questions.
            std::string failure = "finished";
            try {
                job.run(tracker);
            } catch (const OperationCancelledException&) {
                failure = "cancelled";
            } catch (const velkor::exception& error) {
                failure = com::utf8_from_wide(error.message());
            } catch (const _com_error& error) {
                // The prefix marks an error that reached the top without being put into plain
                // words; the full-disk test rejects each entry that contains it.
                failure = "COM Error " + com::utf8_from_wide(error.Description());
            }
            std::string shown_text;
            for (const ui::modal_record& shown : answers.shown())
                shown_text += com::utf8_from_wide(shown.text) + "\n----\n";
            return shown_text + failure + "\n----\n";
        },
        full);
    // The child exits with 0 even when the run fails, since failures travel in the text; another
    // code means that the child itself broke.
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    std::vector<std::string> entries;
    // The separator is six characters long and follows every entry, the last included. "A",
    // separator, "finished", separator gives the two entries "A" and "finished"; text after the
    // last separator would be dropped.
    for (std::size_t at = 0, next; (next = text.find("\n----\n", at)) != std::string::npos; at = next + 6)
        entries.push_back(text.substr(at, next - at));
    return entries;
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// What an unlimited run writes beside a fresh copy of the map's data into
// `kind`: the size of every file, by its path under the folder. With
// `first_layers` the run takes only that many of the map's first layers.
std::map<fs::path, std::uintmax_t> sizes_written(const OutputKind& kind, std::size_t first_layers = 0)
{
    // A fresh folder and map for each measurement, so nothing from an earlier run is counted.
    TempDir scratch;
    ExtractMapData data(scratch.path());
    LayerTree tree = data.tree;
    // Zero keeps the whole map; otherwise the tree is rebuilt from the front of the list, so 1
    // gives the roads alone.
    if (first_layers) {
        tree = LayerTree();
        for (std::size_t i = 0; i < first_layers; ++i)
            tree.add(data.layers[i].get(), LayerTree::root_id, true);
    }
    if (kind.storage_type == ExtractMap::shapefile_folder)
        fs::create_directories(scratch / kind.path);
    ExtractMap job(tree, kind.storage_type);
    job.output_path = com::path_text(scratch / kind.path);
    job.extraction_area = data.clip_area();
    // Answers every question so that the run goes on: OK where the box offers OK and Cancel, Yes
    // to anything else.
    job.ask = [](const std::wstring&, unsigned style) { return (style & MB_TYPEMASK) == MB_OKCANCEL ? IDOK : IDYES; };
    HeadlessProgressTracker tracker;
    job.run(tracker);
    std::map<fs::path, std::uintmax_t> sizes;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
        const fs::path relative = fs::relative(entry.path(), scratch.path());
        // The first part of the relative path tells outputs from inputs: "src/roads.shp" is
        // skipped, "out/roads.dbf" and "out.lyr" are kept.
        if (entry.is_regular_file() && *relative.begin() != "src")
            sizes[relative] = entry.file_size();
    }
    return sizes;
}

// The slash after the folder's name makes the match end at a whole path part, so a sibling whose
// name merely begins the same is not counted. Gives zero when nothing lies under the folder.
std::uintmax_t largest_under(const std::map<fs::path, std::uintmax_t>& sizes, const fs::path& folder)
{
    std::uintmax_t largest = 0;
    for (const auto& [path, size] : sizes)
        if (path.string().starts_with(folder.string() + "/"))
            largest = std::max(largest, size);
    return largest;
}

// The file size limits that stop a run at given points, measured from the
// files this GDAL and SQLite write, not assumed.
struct DiskLimits {
    // Below every file the shapefile layers and the layer file need.
    unsigned long no_layer_fits;
    // Below the first page of an empty GeoPackage.
    unsigned long no_geopackage;
    // The GeoPackage holding the roads: no other class fits after them.
    unsigned long roads_only_geopackage;
    // Room for the roads, the parcels and the raster, not for the wells.
    unsigned long only_wells_fit_not;
};

// Measures each limit with runs on throwaway copies of the data, and checks on the way that the
// measurements make sense. The limits hold for the GDAL and SQLite in use, so they are worked out
// anew each time the test runs.
DiskLimits derive_disk_limits()
{
    DiskLimits limits{};
    const auto shapes = sizes_written(kinds[0]);
    // The largest file of each layer (named by its stem: roads.dbf, and the
    // raster's folder dem.tif), and the smallest of those.
    std::map<std::string, std::uintmax_t> per_layer;
    for (const auto& [path, size] : shapes) {
        if (*path.begin() != "out")
            continue;
        // The second part of the path up to its first dot names the layer: "out/roads.dbf" gives
        // "roads". The layer file, "out.lyr", has another first part and was skipped above.
        const std::string top = std::next(path.begin())->string();
        std::uintmax_t& largest = per_layer[top.substr(0, top.find('.'))];
        // A layer fails as soon as one of its files does not fit, so its largest file is the one
        // that counts.
        largest = std::max(largest, size);
    }
    EXPECT_EQ(per_layer.size(), 4u) << "roads, parcels, wells, dem";
    // Starts from the layer file, which must not fit either: the run is expected to fail at it
    // after all the layers have failed.
    std::uintmax_t smallest = shapes.at("out.lyr");
    for (const auto& [layer, size] : per_layer)
        smallest = std::min(smallest, size);
    // One byte less than the smallest of these files, so that even this one is cut off.
    limits.no_layer_fits = static_cast<unsigned long>(smallest - 1);

    const auto package = sizes_written(kinds[1]);
    {
        // SQLite writes whole pages, the first one before anything else; its
        // header names their size.
        TempDir scratch;
        // Makes a new GeoPackage without any classes; only its header is of interest.
        ExtractMap::open_output_workspace(ExtractMap::personal_geodatabase, com::path_text(scratch / "empty.gpkg"));
        std::ifstream header(scratch / "empty.gpkg", std::ios::binary);
        unsigned char bytes[18] = {};
        header.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        // SQLite keeps the page size as two bytes at offset 16, the high byte first: 16 and 0 mean
        // 16 x 256 = 4096. A page of 65536 bytes is stored as 1, which the next check rules out.
        const unsigned page = bytes[16] * 256u + bytes[17];
        EXPECT_GT(page, 1u);
        limits.no_geopackage = page - 1;
    }
    const auto roads_package = sizes_written(kinds[1], 1);
    // Exactly the size of the package with the roads in it: they fit, and a class that makes the
    // file grow does not.
    limits.roads_only_geopackage = static_cast<unsigned long>(roads_package.at("out.gpkg"));
    // If the whole map needed no more room than the roads, this limit would stop nothing and the
    // case built on it would be meaningless.
    EXPECT_LT(limits.roads_only_geopackage, package.at("out.gpkg"));

    // A file geodatabase rewrites rows of its catalog where they fit, so the
    // size at which a class no longer fits is found by trying: from the
    // empty catalog's size up, a step of its own size at a time, the first
    // limit at which the last class alone fails.
    const auto gdb = sizes_written(kinds[2]);
    const std::uintmax_t full_size = largest_under(gdb, "out.gdb");
    std::uintmax_t empty_size = 0;
    {
        TempDir scratch;
        ExtractMap::open_output_workspace(ExtractMap::file_geodatabase, com::path_text(scratch / "empty.gdb"));
        // The largest file of an empty geodatabase is the lowest limit worth trying, since below
        // it not even the empty one could be made.
        for (const auto& entry : fs::directory_iterator(scratch / "empty.gdb"))
            empty_size = std::max(empty_size, entry.file_size());
    }
    // An eighth of the empty size but at least 256 bytes, which bounds the number of trial runs
    // and keeps the loop moving: 4000 gives steps of 500, 1000 gives 256 and not 125.
    const std::uintmax_t step = std::max<std::uintmax_t>(empty_size / 8, 256);
    // Stops at the first limit that fits, or at the full size, where every file would have room
    // and nothing could fail.
    for (std::uintmax_t limit = empty_size; limit < full_size && !limits.only_wells_fit_not; limit += step) {
        TempDir scratch;
        ExtractMapData data(scratch.path());
        const auto entries =
            extract_on_a_full_disk(scratch.path(), data, kinds[2], static_cast<unsigned long>(limit), {IDOK, IDOK, IDOK});
        // Exactly two entries mean a single question and then the outcome. Requiring the question
        // to be about the wells rules out limits at which another class fails as well.
        if (entries.size() == 2 && entries[0].starts_with("Extraction of 'Wells' layer failed") &&
            entries[1] == "finished")
            limits.only_wells_fit_not = static_cast<unsigned long>(limit);
    }
    EXPECT_NE(limits.only_wells_fit_not, 0u) << "no size between " << empty_size << " and " << full_size;
    return limits;
}

// A full disk met at different points of the run: each layer that does not
// fit is named with its cause in plain words; what a failed layer or a
// failed run began is removed; what is left reads whole in GDAL.
TEST(ExtractMapFailure, ALayerThatMeetsAFullDiskIsNamedWithItsCauseAndNothingDamagedIsLeft)
{
    const DiskLimits limits = derive_disk_limits();
    // Each row is one point at which the disk fills up: where the limit lies, what the user
    // answers, which layers must be named in the questions, and whether the run itself fails in
    // the end.
    const struct {
        int kind;  // into `kinds`
        unsigned long limit;
        std::vector<int> answers;
        std::vector<std::string> failed_layers;  // named in the questions, in order
        const char* run_failure;  // how the run's failure begins; null when it finishes
    } cases[] = {
        // No layer's files fit; nor, at last, the layer file.
        {0, limits.no_layer_fits, {IDOK, IDYES, IDOK, IDOK, IDOK}, {"Roads", "Parcels", "Wells", "Elevation"},
         "The layer file "},
        // The GeoPackage itself cannot be made.
        {1, limits.no_geopackage, {}, {}, "Cannot create a personal geodatabase"},
        // Two classes do not fit in the GeoPackage; the run goes on without them.
        {1, limits.roads_only_geopackage, {IDOK, IDOK}, {"Parcels", "Wells"}, nullptr},
        // The file geodatabase cannot take the last class: what it holds is
        // read back, the class undone, and the run goes on.
        {2, limits.only_wells_fit_not, {IDOK}, {"Wells"}, nullptr},
    };
    for (const auto& c : cases) {
        const OutputKind& kind = kinds[c.kind];
        SCOPED_TRACE(std::string(kind.label) + " " + std::to_string(c.limit));
        TempDir dir;
        ExtractMapData data(dir.path());
        const auto inputs = faults::test::folder_bytes(dir / "src");
        const std::vector<std::string> entries = extract_on_a_full_disk(dir.path(), data, kind, c.limit, c.answers);
        ASSERT_FALSE(entries.empty());
        // The shapefiles' question about a field name too long is no failure.
        std::vector<std::string> questions;
        // The last entry is the outcome, so the loop stops one before it.
        for (std::size_t i = 0; i + 1 < entries.size(); ++i)
            if (!entries[i].starts_with("The following Errors are found"))
                questions.push_back(entries[i]);
        // Fatal, because the loop below reads the questions by the index of the failed layers.
        ASSERT_EQ(questions.size(), c.failed_layers.size()) << testing::PrintToString(entries);
        for (std::size_t i = 0; i < c.failed_layers.size(); ++i) {
            const std::string heading = "Extraction of '" + c.failed_layers[i] + "' layer failed. Reason:\n";
            EXPECT_EQ(questions[i].rfind(heading, 0), 0u) << questions[i];
            // An empty reason would leave the blank line before "Continue map extraction?" right
            // after the heading, so a line break there means that no cause was given.
            EXPECT_NE(questions[i].substr(heading.size(), 1), "\n") << "a cause is given: " << questions[i];
        }
        const std::string& outcome = entries.back();
        for (const std::string& entry : entries) {
            // Neither a raw COM error nor its generic text may reach the user, in a question or as
            // the outcome.
            EXPECT_FALSE(has(entry, "COM Error")) << entry;
            EXPECT_FALSE(has(entry, "Unspecified error")) << entry;
        }
        // The sources lie in the same folder tree as the output, so cleaning up after a failure
        // must be shown to leave them alone.
        EXPECT_EQ(faults::test::folder_bytes(dir / "src"), inputs);
        const fs::path output = dir / kind.path;
        if (c.run_failure) {
            EXPECT_EQ(outcome.rfind(c.run_failure, 0), 0u) << outcome;
            // A GeoPackage the run could not make must be gone, while the shapefile folder was
            // there before the run and has to be left empty.
            EXPECT_TRUE(!fs::exists(output) || fs::is_empty(output)) << faults::test::folder_bytes(output).size();
            EXPECT_FALSE(fs::exists(dir / "out.lyr"));
            continue;
        }
        // From here on the run went to its end, so the output must open and hold exactly the
        // classes that did not fail.
        ASSERT_EQ(outcome, "finished");
        const std::string info = ogrinfo(output, "-al -so");
        EXPECT_FALSE(has(info, "ERROR")) << info;
        const std::pair<std::string, std::size_t> classes[] = {
            {"Roads", intersecting(ExtractMapData::road_shapes())},
            {"Parcels", intersecting(ExtractMapData::parcel_shapes())},
            {"Wells", intersecting(ExtractMapData::well_shapes())}};
        for (const auto& [layer, count] : classes) {
            std::string name = layer;
            // The questions use the layer's name and the output the class's, which differ only in
            // the first letter: 'R' becomes 'r'. This holds for ASCII capitals.
            name[0] = static_cast<char>(name[0] - 'A' + 'a');
            const bool failed =
                std::find(c.failed_layers.begin(), c.failed_layers.end(), layer) != c.failed_layers.end();
            // Checks both directions at once: a failed class must leave no trace in the output,
            // and every other class must be there.
            EXPECT_EQ(has(info, "Layer name: " + name + "\n"), !failed) << name << "\n" << info;
            if (!failed) {
                EXPECT_TRUE(has(info, "Layer name: " + name + "\n") &&
                            has(info.substr(info.find("Layer name: " + name + "\n")),
                                "Feature Count: " + std::to_string(count) + "\n"))
                    << name << "\n"
                    << info;
            }
        }
    }
}

// Checks the naming rules on plain strings, without any files, so each row can be read as an
// example of its rule.
TEST(ExtractMapNames, OutputPathsGiveTheGroupNameTheLayerFileAndTheStorageKind)
{
    const struct {
        std::wstring output;
        std::wstring group;
        std::wstring layer_file;
    } names[] = {{L"/data/out.gpkg", L"out", L"/data/out.lyr"},
                 {L"/data/out/", L"out", L"/data/out/out.lyr"},
                 {L"/data/out", L"out", L"/data/out.lyr"},
                 {L"out", L"out", L"./out.lyr"}};
    for (const auto& n : names) {
        SCOPED_TRACE(testing::PrintToString(n.output));
        EXPECT_EQ(ExtractMap::group_layer_name(n.output), n.group);
        EXPECT_EQ(ExtractMap::layer_file_path(n.output), n.layer_file);
    }
    // Type 2 with the ending ".gdb", in any case of letters, turns into type 3 and keeps its path.
    // Otherwise ".gpkg" is added unless it is there already. "xgdb" has no dot, so it counts as a
    // plain name. Type 1 passes through unchanged.
    const struct {
        int wizard_type;
        std::wstring path;
        int type;
        std::wstring final_path;
    } storages[] = {{1, L"/d/x", 1, L"/d/x"},
                    {2, L"/d/x", 2, L"/d/x.gpkg"},
                    {2, L"/d/X.GPKG", 2, L"/d/X.GPKG"},
                    {2, L"/d/x.GDB", 3, L"/d/x.GDB"},
                    {2, L"/d/x.gDb", 3, L"/d/x.gDb"},
                    {2, L"/d/xgdb", 2, L"/d/xgdb.gpkg"},
                    {2, L"/d/XGDB", 2, L"/d/XGDB.gpkg"}};
    for (const auto& s : storages) {
        SCOPED_TRACE(testing::PrintToString(s.path));
        const extract_storage storage = extract_storage_of(s.wizard_type, s.path);
        EXPECT_EQ(storage.type, s.type);
        EXPECT_EQ(storage.path, s.final_path);
    }
    // The format decides the extension only when the dataset's name has none of its own: "scan"
    // becomes "scan.img" or "scan.tif". A name that ends in ".tif" stays as it is, even with other
    // dots or brackets before it.
    const struct {
        std::wstring dataset, format, file;
    } rasters[] = {{L"dem.tif", L"TIFF", L"dem.tif"},
                   {L"dem.2(1).tif", L"TIFF", L"dem.2(1).tif"},
                   {L"elev", L"GRID", L"elev.tif"},
                   {L"scan", L"IMAGINE Image", L"scan.img"},
                   {L"scan", L"TIFF", L"scan.tif"}};
    for (const auto& r : rasters)
        EXPECT_EQ(SurfaceExporter::raster_file_name(r.dataset, r.format), r.file);
    // Both trailing backslashes go and the inner ones stay. The next line is the limit case: a
    // text of nothing but backslashes ends up empty.
    EXPECT_EQ(trim_trailing_backslashes(L"C:\\data\\out\\\\"), L"C:\\data\\out");
    EXPECT_EQ(trim_trailing_backslashes(L"\\\\"), L"");
}

}  // namespace
}  // namespace velkor::test
