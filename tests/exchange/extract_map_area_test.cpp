// Extract Map over layers in different coordinate systems and over rasters
// that the area overhangs: every layer is cut by the same area, as GDAL
// cuts it; a raster comes out as the part of it inside the area, never
// padded to the area's rectangle. What the output cannot hold is named.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/extract_map.h"
#include "platform/carto/document_file.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/raster_layer.h"
#include "platform/com/unknown.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/scripted_answers.h"
#include "core/workspace_utils.h"
#include "tests/exchange/extract_map_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<GDALDataset> open_output(const fs::path& path, unsigned kind)
{
    return std::unique_ptr<GDALDataset>(GDALDataset::Open(path.c_str(), kind | GDAL_OF_READONLY));
}

long feature_count(const fs::path& output, const std::string& layer)
{
    std::unique_ptr<GDALDataset> dataset = open_output(output, GDAL_OF_VECTOR);
    OGRLayer* found = dataset ? dataset->GetLayerByName(layer.c_str()) : nullptr;
    return found ? static_cast<long>(found->GetFeatureCount()) : -1;
}

IGeometryPtr degrees_rectangle(double xmin, double ymin, double xmax, double ymax)
{
    IEnvelopePtr box = create_geometry(esriGeometryEnvelope);
    box->PutCoords(xmin, ymin, xmax, ymax);
    box->put_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(4326).get());
    return IGeometryPtr(box);
}

TEST(ExtractMapArea, EveryLayerIsCutByTheViewAsGdalCutsItWhateverItsSystemAndAgainTheSame)
{
    TempDir dir;
    ThreeSystemsData data(dir.path());
    std::vector<long> expected;
    for (std::size_t i = 0; i < data.sources().size(); ++i) {
        const auto& source = data.sources()[i];
        const std::size_t count = ThreeSystemsData::gdal_count(data.paths[i], source.srs);
        // No square lies near the outline: the count is the area's, not the
        // densification's.
        ASSERT_EQ(ThreeSystemsData::gdal_count(data.paths[i], source.srs, 25.0), count) << source.name;
        ASSERT_EQ(ThreeSystemsData::gdal_count(data.paths[i], source.srs, -25.0), count) << source.name;
        expected.push_back(static_cast<long>(count));
    }
    for (const char* run : {"first.gpkg", "second.gpkg"}) {
        SCOPED_TRACE(run);
        ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
        job.output_path = com::path_text(dir / run);
        job.extraction_area = ThreeSystemsData::envelope_of();
        HeadlessProgressTracker tracker;
        ui::scripted_answers answers;
        job.run(tracker);
        EXPECT_TRUE(answers.shown().empty());
        for (std::size_t i = 0; i < data.sources().size(); ++i) {
            const long count = feature_count(dir / run, data.sources()[i].name);
            EXPECT_EQ(count, expected[i]) << data.sources()[i].name;
        }
    }
}

// A view of the whole world in longitude and latitude reaches far beyond
// what a UTM zone can hold: each layer still gets all of its data.
TEST(ExtractMapArea, AViewOfTheWholeWorldTakesEveryLayerWholeWhateverItsSystem)
{
    TempDir dir;
    ThreeSystemsData data(dir.path());
    ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
    job.output_path = com::path_text(dir / "world.gpkg");
    job.extraction_area = degrees_rectangle(-180, -90, 180, 90);
    job.ask = [](const std::wstring& text, unsigned) -> int {
        ADD_FAILURE() << com::utf8_from_wide(text);
        return IDCANCEL;
    };
    HeadlessProgressTracker tracker;
    job.run(tracker);
    for (const auto& source : data.sources())
        EXPECT_EQ(feature_count(dir / "world.gpkg", source.name), 375) << source.name;
}

// A wide view in Albers, as a map opens over world data, holds points that
// have no place on the globe: they are left out, as Zoom To Layer leaves
// them out, and every layer gets all of its data without a question.
TEST(ExtractMapArea, AWideViewInAlbersLeavesOutItsPointsOffTheGlobe)
{
    TempDir dir;
    ThreeSystemsData data(dir.path());
    ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
    job.output_path = com::path_text(dir / "wide.gpkg");
    IEnvelopePtr view = create_geometry(esriGeometryEnvelope);
    view->PutCoords(-16000000, -4000000, 16000000, 9000000);
    view->put_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(5070).get());
    job.extraction_area = IGeometryPtr(view);
    job.ask = [](const std::wstring& text, unsigned) -> int {
        ADD_FAILURE() << com::utf8_from_wide(text);
        return IDOK;
    };
    HeadlessProgressTracker tracker;
    job.run(tracker);
    for (const auto& source : data.sources())
        EXPECT_EQ(feature_count(dir / "wide.gpkg", source.name), 375) << source.name;
    EXPECT_TRUE(job.warnings().empty()) << com::utf8_from_wide(job.warnings().front());
}

// Each layer takes the area into its own system on a copy: after layers in
// UTM 17N, Albers, Mollweide and a raster in degrees, the area the job holds
// is the one it was given, in the view's system.
TEST(ExtractMapArea, TheAreaIsLeftInTheViewsSystemAfterEveryLayerUsedIt)
{
    TempDir dir;
    ThreeSystemsData data(dir.path());
    write_int16_grid(dir / "src" / "grid.tif", 25, 15, -84.0, 40.0, 0.4, 1, std::nullopt);
    ILayerPtr raster(carto::make_raster_layer(carto::open_raster_file(com::path_text(dir / "src" / "grid.tif")).get()));
    data.tree.add(raster.get(), LayerTree::root_id, true);
    ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
    job.output_path = com::path_text(dir / "out.gpkg");
    job.extraction_area = ThreeSystemsData::envelope_of();
    ui::scripted_answers answers;
    HeadlessProgressTracker tracker;
    job.run(tracker);
    for (const auto& source : data.sources())
        EXPECT_GT(feature_count(dir / "out.gpkg", source.name), 0) << source.name;
    ASSERT_TRUE(job.extraction_area);
    EXPECT_EQ(job.extraction_area->SpatialReference()->FactoryCode(), 32617);
    IEnvelopePtr box = job.extraction_area->Envelope();
    const auto& view = ThreeSystemsData::view;
    EXPECT_NEAR(box->XMin(), view.xmin, 1e-6);
    EXPECT_NEAR(box->YMin(), view.ymin, 1e-6);
    EXPECT_NEAR(box->XMax(), view.xmax, 1e-6);
    EXPECT_NEAR(box->YMax(), view.ymax, 1e-6);
}

// A raster of 100 x 80 cells of 0.4 degrees over 0 to 40 east, 8 to 40
// north; no cell holds 0.
void write_grid(const fs::path& path, bool with_no_data)
{
    write_int16_grid(path, 100, 80, 0.0, 40.0, 0.4, 1, with_no_data ? std::optional<double>(-9999) : std::nullopt);
}


struct RasterResult {
    int width = 0, height = 0;
    double west = 0, north = 0, east = 0, south = 0;
    bool has_no_data = false;
    double no_data = 0;
    double corner = 0;  // the first cell
};

// The raster written as "grid.tif" in the output folder.
RasterResult extracted_raster(const fs::path& folder)
{
    RasterResult result;
    std::unique_ptr<GDALDataset> dataset = open_output(folder / "grid.tif", GDAL_OF_RASTER);
    if (!dataset)
        return result;
    double transform[6];
    dataset->GetGeoTransform(transform);
    result.width = dataset->GetRasterXSize();
    result.height = dataset->GetRasterYSize();
    result.west = transform[0];
    result.north = transform[3];
    result.east = transform[0] + transform[1] * result.width;
    result.south = transform[3] + transform[5] * result.height;
    int has = 0;
    result.no_data = dataset->GetRasterBand(1)->GetNoDataValue(&has);
    result.has_no_data = has != 0;
    EXPECT_EQ(dataset->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, 1, 1, &result.corner, 1, 1, GDT_Float64, 0, 0),
              CE_None);
    return result;
}

TEST(ExtractMapRaster, ARasterComesOutAsItsPartInsideTheAreaWithItsOwnNoDataOrOneForThePadding)
{
    const struct {
        const char* label;
        IGeometryPtr area;
        bool source_no_data;
        int projected_to;  // EPSG code; 0 keeps the raster's system
        int width, height;  // 0: not checked
        double west, north, east, south;
        double no_data;  // NaN: none
    } cases[] = {
        // The whole world around it: the raster itself, not 900 x 393 cells of it and zeros.
        {"world", degrees_rectangle(-180, -67, 180, 90), false, 0, 100, 80, 0, 40, 40, 8, NAN},
        {"world, no-data kept", degrees_rectangle(-180, -67, 180, 90), true, 0, 100, 80, 0, 40, 40, 8, -9999},
        // Overhanging its south-west corner: the cells inside, whole.
        {"corner", degrees_rectangle(-10, 0, 10.1, 20.1), false, 0, 26, 31, 0, 20.4, 10.4, 8, NAN},
        // Projected, its footprint turns: the cells around it are no data.
        {"projected", degrees_rectangle(-180, -67, 180, 90), false, 3035, 0, 0, 0, 0, 0, 0, -32768},
        {"projected, no-data kept", degrees_rectangle(-180, -67, 180, 90), true, 3035, 0, 0, 0, 0, 0, 0, -9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        fs::create_directories(dir / "src");
        write_grid(dir / "src" / "grid.tif", c.source_no_data);
        ILayerPtr layer(carto::make_raster_layer(carto::open_raster_file(com::path_text(dir / "src" / "grid.tif")).get()));
        LayerTree tree;
        tree.add(layer.get(), LayerTree::root_id, true);
        fs::create_directories(dir / "out");
        ExtractMap job(tree, ExtractMap::shapefile_folder);
        job.output_path = com::path_text(dir / "out");
        job.extraction_area = c.area;
        if (c.projected_to) {
            job.project_output_data = true;
            job.output_spatial_reference = create_spatial_reference_environment()->CreateSpatialReference(c.projected_to);
        }
        HeadlessProgressTracker tracker;
        job.run(tracker);
        const RasterResult result = extracted_raster(dir / "out");
        ASSERT_GT(result.width, 0) << "no raster written";
        if (c.width) {
            EXPECT_EQ(result.width, c.width);
            EXPECT_EQ(result.height, c.height);
            EXPECT_NEAR(result.west, c.west, 1e-9);
            EXPECT_NEAR(result.north, c.north, 1e-9);
            EXPECT_NEAR(result.east, c.east, 1e-9);
            EXPECT_NEAR(result.south, c.south, 1e-9);
        }
        EXPECT_EQ(result.has_no_data, !std::isnan(c.no_data));
        if (!std::isnan(c.no_data)) {
            EXPECT_EQ(result.no_data, c.no_data);
        }
        if (c.projected_to) {
            EXPECT_EQ(result.corner, c.no_data) << "the corner off the data";
        } else {
            EXPECT_NE(result.corner, 0.0) << "a cell of the raster, no padding";
        }
    }
}

// A point layer "places" in a GeoPackage of its own, its one point inside
// the clip area, with the named integer fields.
ILayerPtr write_places(const fs::path& path, const std::vector<std::string>& fields, OGRwkbGeometryType type)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    {
        std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRSpatialReference wgs84;
        wgs84.importFromEPSG(4326);
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        OGRLayer* layer = dataset->CreateLayer("places", &wgs84, type, nullptr);
        for (const std::string& name : fields) {
            OGRFieldDefn field(name.c_str(), OFTInteger);
            layer->CreateField(&field);
        }
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(type == wkbPoint ? "POINT (10.5 50.5)"
                                                           : "POLYGON ((10.4 50.4, 10.6 50.4, 10.6 50.6, 10.4 50.4))",
                                          &wgs84, &shape);
        feature.SetGeometryDirectly(shape);
        for (int i = 0; i < static_cast<int>(fields.size()); ++i)
            feature.SetField(i, i + 1);
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    ILayerPtr layer(carto::make_feature_layer(
        utils::open_workspace(com::path_text(path))->OpenFeatureClass(L"places").get()));
    layer->put_Name(L"Places");
    return layer;
}

IGeometryPtr clip_area()
{
    return degrees_rectangle(10.2, 50.2, 10.8, 50.8);
}

std::vector<std::string> field_names(const fs::path& output, const char* layer)
{
    std::unique_ptr<GDALDataset> dataset = open_output(output, GDAL_OF_VECTOR);
    OGRLayer* found = dataset ? dataset->GetLayerByName(layer) : nullptr;
    std::vector<std::string> names;
    for (int i = 0; found && i < found->GetLayerDefn()->GetFieldCount(); ++i)
        names.push_back(found->GetLayerDefn()->GetFieldDefn(i)->GetNameRef());
    return names;
}

TEST(ExtractMapFields, NamesBeyondAsciiAreKeptWhereTheFormatHoldsThemAndTheRenamingIsNamedWhereNot)
{
    // A shapefile keeps 10 bytes of UTF-8 for a name: the first two fit, the
    // third is cut between characters.
    TempDir dir;
    ILayerPtr places = write_places(
        dir / "names.gpkg", {"\u038C\u03BD\u03BF\u03BC\u03B1", "\u540D\u524D", "Bev\u00F6lkerungsdichte"}, wkbPoint);
    LayerTree tree;
    tree.add(places.get(), LayerTree::root_id, true);
    const struct {
        const char* label;
        int storage_type;
        const char* output;  // under the folder
        const char* dataset;  // what GDAL opens
        std::vector<std::string> fields;
    } cases[] = {
        {"geopackage", ExtractMap::personal_geodatabase, "out.gpkg", "out.gpkg",
         {"\u038C\u03BD\u03BF\u03BC\u03B1", "\u540D\u524D", "Bev\u00F6lkerungsdichte"}},
        {"file geodatabase", ExtractMap::file_geodatabase, "out.gdb", "out.gdb",
         {"\u038C\u03BD\u03BF\u03BC\u03B1", "\u540D\u524D", "Bev\u00F6lkerungsdichte"}},
        {"shapefiles", ExtractMap::shapefile_folder, "shapes", "shapes/places.shp",
         {"\u038C\u03BD\u03BF\u03BC\u03B1", "\u540D\u524D", "Bev\u00F6lkeru"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.storage_type == ExtractMap::shapefile_folder)
            fs::create_directories(dir / c.output);
        ExtractMap job(tree, c.storage_type);
        job.output_path = com::path_text(dir / c.output);
        job.extraction_area = clip_area();
        std::vector<std::wstring> asked;
        job.ask = [&](const std::wstring& text, unsigned) {
            asked.push_back(text);
            return IDYES;
        };
        HeadlessProgressTracker tracker;
        job.run(tracker);
        EXPECT_EQ(field_names(dir / c.dataset, "places"), c.fields);
        const bool renamed = c.storage_type == ExtractMap::shapefile_folder;
        ASSERT_EQ(asked.size(), renamed ? 1u : 0u) << testing::PrintToString(asked);
        if (renamed) {
            EXPECT_EQ(asked[0].rfind(L"The following Errors are found:", 0), 0u) << com::utf8_from_wide(asked[0]);
            EXPECT_NE(asked[0].find(L"'Bev\u00F6lkerungsdichte'"), std::wstring::npos);
            EXPECT_NE(asked[0].find(L"'Bev\u00F6lkeru'"), std::wstring::npos);
            EXPECT_EQ(asked[0].find(L"\u540D\u524D"), std::wstring::npos) << "a name that fits is no error";
        }
    }
}

TEST(ExtractMapWarnings, FieldsBeyondTheLimitAndARasterItsFormatCannotWriteAreNamedInWarnings)
{
    TempDir dir;
    std::vector<std::string> many;
    for (int i = 1; i <= 300; ++i)
        many.push_back(std::string("F").append(std::to_string(i)));
    ILayerPtr places = write_places(dir / "wide.gpkg", many, wkbPolygon);
    ILayerPtr picture = make_picture_layer(dir / "picture.png", 8.0, 40.0);
    LayerTree tree;
    tree.add(places.get(), LayerTree::root_id, true);
    tree.add(picture.get(), LayerTree::root_id, true);

    ExtractMap job(tree, ExtractMap::personal_geodatabase);
    job.output_path = com::path_text(dir / "out.gpkg");
    job.extraction_area = degrees_rectangle(5, 35, 15, 55);
    job.ask = [](const std::wstring& text, unsigned) -> int {
        ADD_FAILURE() << com::utf8_from_wide(text);
        return IDCANCEL;
    };
    HeadlessProgressTracker tracker;
    job.run(tracker);

    // The output holds 250 fields with its object id and shape: F1 to F248;
    // it adds its own measures of the shapes.
    const std::vector<std::string> kept = field_names(dir / "out.gpkg", "places");
    ASSERT_GE(kept.size(), 248u);
    EXPECT_EQ(kept[247], "F248");
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const std::string& name) { return name[0] == 'F'; }), 248);
    ASSERT_EQ(job.warnings().size(), 2u) << com::utf8_from_wide(job.warnings()[0]);
    const std::wstring& fields = job.warnings()[0];
    EXPECT_NE(fields.find(L"'Places'"), std::wstring::npos) << com::utf8_from_wide(fields);
    EXPECT_NE(fields.find(L" 52 "), std::wstring::npos) << com::utf8_from_wide(fields);
    EXPECT_NE(fields.find(L"250"), std::wstring::npos) << com::utf8_from_wide(fields);
    EXPECT_NE(fields.find(L"F249, F250, "), std::wstring::npos) << com::utf8_from_wide(fields);
    EXPECT_EQ(fields.substr(fields.size() - 4), L"F300") << com::utf8_from_wide(fields);
    const std::wstring& raster = job.warnings()[1];
    EXPECT_NE(raster.find(L"'Picture'"), std::wstring::npos) << com::utf8_from_wide(raster);
    EXPECT_NE(raster.find(L"PNG"), std::wstring::npos) << com::utf8_from_wide(raster);
    // The tracker had them too, for the command line.
    std::size_t warnings = 0;
    for (const auto& text : tracker.texts())
        warnings += text.kind == HeadlessProgressTracker::TextKind::warning ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
    ICompositeLayerPtr group{job.output_group_layer()};
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Count(), 1) << "no layer for the picture";
}

// The run's questions go to the caller, never to a window of their own.
TEST(ExtractMapQuestions, ARunWithoutAWindowAnswersItsQuestionsThroughTheCaller)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    fs::create_directories(dir / "out");
    // A folder where the roads' shapefile would go: its class cannot be made.
    fs::create_directories(dir / "out" / "roads.shp");
    ExtractMap job(data.tree, ExtractMap::shapefile_folder);
    job.output_path = com::path_text(dir / "out");
    job.extraction_area = data.clip_area();
    std::vector<std::pair<std::wstring, unsigned>> asked;
    job.ask = [&](const std::wstring& text, unsigned style) {
        asked.emplace_back(text, style);
        return (style & MB_TYPEMASK) == MB_OKCANCEL ? IDOK : IDYES;
    };
    HeadlessProgressTracker tracker;
    ui::scripted_answers boxes;
    job.run(tracker);
    EXPECT_TRUE(boxes.shown().empty()) << "a box of its own";
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first.rfind(L"Extraction of 'Roads' layer failed. Reason:\n", 0), 0u);
    EXPECT_EQ(asked[0].second, MB_OKCANCEL | MB_ICONERROR);
    EXPECT_EQ(asked[1].first.rfind(L"The following Errors are found:", 0), 0u);
    EXPECT_EQ(asked[1].second, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(ICompositeLayerPtr(job.output_group_layer())->Count(), 3);
}

// A renderer of a plug-in that layer files cannot store.
class UnstorableRenderer final : public com::Object<IFeatureRenderer> {
public:
    bool CanRender(IFeatureClass*, IDisplay*) override { return true; }
    void PrepareFilter(IFeatureClass*, IQueryFilter*) override {}
    ISymbolPtr SymbolByFeature(IFeature*) override { return nullptr; }
};

// The question about a layer whose look cannot be carried over goes to the
// caller too, and its answer decides: a plain layer, none, or the end.
TEST(ExtractMapQuestions, ALayerWhoseLookCannotBeCopiedIsTheCallersQuestion)
{
    const struct {
        int answer;
        int layers;  // in the group; -1: the run stops
    } cases[] = {{IDYES, 4}, {IDNO, 3}, {IDCANCEL, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TempDir dir;
        ExtractMapData data(dir.path());
        IGeoFeatureLayerPtr(data.layers[0])->putref_Renderer(IFeatureRendererPtr(com::make<UnstorableRenderer>()).get());
        ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
        job.output_path = com::path_text(dir / "out.gpkg");
        job.extraction_area = data.clip_area();
        std::vector<std::pair<std::wstring, unsigned>> asked;
        job.ask = [&](const std::wstring& text, unsigned style) {
            asked.emplace_back(text, style);
            return c.answer;
        };
        HeadlessProgressTracker tracker;
        ui::scripted_answers boxes;
        if (c.layers < 0) {
            EXPECT_THROW(job.run(tracker), OperationCancelledException);
        } else {
            job.run(tracker);
            ICompositeLayerPtr group{job.output_group_layer()};
            ASSERT_EQ(group->Count(), c.layers);
            EXPECT_EQ(group->Layer(0)->Name(), c.answer == IDYES ? L"Roads" : L"Parcels");
        }
        EXPECT_TRUE(boxes.shown().empty()) << "a box of its own";
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first.rfind(L"Renderer extraction of 'Roads' layer failed. Reason:\n", 0), 0u)
            << com::utf8_from_wide(asked[0].first);
        EXPECT_EQ(asked[0].second, MB_YESNOCANCEL | MB_ICONERROR);
    }
}

// A relative output path is the current folder's: the layer file lands
// beside the output there, and its layers point at the output wherever the
// program goes next.
TEST(ExtractMapPaths, ARelativeOutputIsTakenFromTheCurrentFolder)
{
    TempDir dir;
    ExtractMapData data(dir.path());
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    ExtractMap job(data.tree, ExtractMap::personal_geodatabase);
    job.output_path = L"out.gpkg";
    job.extraction_area = data.clip_area();
    HeadlessProgressTracker tracker;
    ui::scripted_answers answers;
    try {
        job.run(tracker);
    } catch (...) {
        fs::current_path(before);
        throw;
    }
    fs::current_path(before);
    EXPECT_EQ(job.output_path, com::path_text(dir / "out.gpkg"));
    EXPECT_TRUE(fs::exists(dir / "out.lyr"));
    IFeatureLayerPtr roads{ICompositeLayerPtr(job.output_group_layer())->Layer(0)};
    ASSERT_TRUE(roads && roads->FeatureClass());
    const std::wstring workspace = IDatasetPtr(roads->FeatureClass())->Workspace()->PathName();
    EXPECT_EQ(workspace, com::path_text(dir / "out.gpkg"));
    // Read from elsewhere, the layer file still finds its data.
    ASSERT_NE(fs::current_path(), dir.path());
    ILayerPtr read = carto::read_layer_file(dir / "out.lyr");
    ASSERT_TRUE(read);
    IFeatureLayerPtr read_roads{ICompositeLayerPtr(read)->Layer(0)};
    ASSERT_TRUE(read_roads);
    EXPECT_TRUE(read_roads->FeatureClass());
}

}  // namespace
}  // namespace velkor::test
