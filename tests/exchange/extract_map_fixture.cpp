/*
 * Writes small datasets with GDAL and wraps them in map layers, so that extraction tests run on
 * real files and can work out the expected answers with GDAL alone. The constructors of both data
 * structs go the same way: register the drivers, write the sources into a "src" folder, open each
 * one as a feature class or raster, then hang the layers in a LayerTree in a fixed order. The
 * shape lists and the clip polygon are shared by the writers and by the counting functions, so
 * expected counts follow when a shape changes. Every dataset must be closed before its layer is
 * opened.
 */
#include "tests/exchange/extract_map_fixture.h"

#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/raster_layer.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/unique_value_renderer.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "core/workspace_utils.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// The single attribute field of a written layer. The type decides how OGR turns the text values
// into field values: "12.5" in an OFTReal column is stored as the number 12.5.
struct Column {
    const char* name;
    OGRFieldType type;
};

// One layer in a new dataset of the driver, EPSG:4326, one row per shape;
// each row's value of the single column is given as text.
void write_layer(const char* driver, const fs::path& path, const char* name, OGRwkbGeometryType type,
                 const Column& column, const std::vector<std::string>& shapes, const std::vector<std::string>& values)
{
    // The driver is looked up by name, so GDALAllRegister must have run before. The ExtractMapData
    // constructor and make_polygon_layer call it themselves; make_area_layer leaves it to its
    // caller.
    GDALDriver* gdal_driver = GetGDALDriverManager()->GetDriverByName(driver);
    // Zero sizes and GDT_Unknown ask for a vector dataset. The unique_ptr closes it when the
    // function returns, which flushes it to disk, so the caller can open the path right
    // afterwards.
    std::unique_ptr<GDALDataset> dataset(gdal_driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    // The authority's order for EPSG:4326 is latitude first. The traditional order makes x the
    // longitude, as the WKT shapes have it.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer* layer = dataset->CreateLayer(name, &wgs84, type, nullptr);
    OGRFieldDefn field(column.name, column.type);
    layer->CreateField(&field);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // The definition is taken after CreateField, so the feature has the column as field 0.
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* geometry = nullptr;
        // An empty text does not parse and leaves the pointer null; the feature is then written
        // without a shape, which make_polygon_layer offers to its callers.
        OGRGeometryFactory::createFromWkt(shapes[i].c_str(), &wgs84, &geometry);
        // The feature takes ownership of the geometry here, so it is not freed separately.
        feature.SetGeometryDirectly(geometry);
        // Values are matched to shapes by index, so there must be at least as many values as
        // shapes.
        feature.SetField(0, values[i].c_str());
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

// The workspace is a folder for shapefiles and the container itself for a GeoPackage or a file
// geodatabase; the name picks the class inside it.
IFeatureClassPtr open_class(const fs::path& workspace, const std::wstring& name)
{
    return utils::open_workspace(com::path_text(workspace))->OpenFeatureClass(name);
}

// Renames the layer in place and hands the same one back, so that naming fits into the expression
// that makes it.
ILayerPtr named(ILayerPtr layer, const std::wstring& name)
{
    layer->put_Name(name);
    return layer;
}

}  // namespace

// Two of the four meet the clip polygon. The first runs along 50.5 north and is cut at 10.2 and
// 10.8 east; the second enters through the south edge at 50.2 and ends inside at 50.45.
const std::vector<std::string>& ExtractMapData::road_shapes()
{
    static const std::vector<std::string> shapes{
        "LINESTRING (10.1 50.5, 10.9 50.5)",  // crosses the area
        "LINESTRING (10.5 50.1, 10.5 50.45)",  // ends inside
        "LINESTRING (10.05 50.9, 10.15 50.95)",  // outside
        "LINESTRING (10.9 50.1, 10.95 50.2)",  // outside
    };
    return shapes;
}

// Two of the three meet the clip polygon. The second has its corner (10.6, 50.6) inside and
// reaches out to 10.9 east, so clipping has to cut it.
const std::vector<std::string>& ExtractMapData::parcel_shapes()
{
    static const std::vector<std::string> shapes{
        "POLYGON ((10.25 50.25, 10.45 50.25, 10.45 50.45, 10.25 50.45, 10.25 50.25))",  // inside
        "POLYGON ((10.6 50.6, 10.9 50.6, 10.9 50.9, 10.6 50.9, 10.6 50.6))",  // overlaps the edge
        "POLYGON ((10.0 50.0, 10.1 50.0, 10.1 50.1, 10.0 50.1, 10.0 50.0))",  // outside
    };
    return shapes;
}

// Two of the three are inside. The polygon's sloping edge stands at about 50.733 north where x is
// 10.3, so the point at 50.7 lies just below it.
const std::vector<std::string>& ExtractMapData::well_shapes()
{
    static const std::vector<std::string> shapes{"POINT (10.5 50.5)", "POINT (10.3 50.7)", "POINT (10.95 50.95)"};
    return shapes;
}

// The order is a contract: entry i is the value of parcel i and takes colour i in the constructor.
// The last use, "town", belongs to the parcel outside the clip polygon, so the renderer has a
// value that no extracted parcel carries.
const std::vector<std::wstring>& ExtractMapData::land_uses()
{
    static const std::vector<std::wstring> uses{L"forest", L"farm", L"town"};
    return uses;
}

const char* ExtractMapData::clip_wkt()
{
    // A pentagon, so that a clip to its rectangle would be seen.
    return "POLYGON ((10.2 50.2, 10.8 50.2, 10.8 50.7, 10.5 50.8, 10.2 50.7, 10.2 50.2))";
}

// Tests each shape in plain degrees with OGR's own Intersects, apart from the extraction, to give
// the tests their expected counts. Each text must be valid WKT, because the parsed shape is used
// without a null check.
std::size_t intersecting(const std::vector<std::string>& shapes)
{
    OGRGeometry* area = nullptr;
    OGRGeometryFactory::createFromWkt(ExtractMapData::clip_wkt(), nullptr, &area);
    std::unique_ptr<OGRGeometry> owned_area(area);
    std::size_t count = 0;
    for (const std::string& wkt : shapes) {
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
        std::unique_ptr<OGRGeometry> owned(shape);
        count += owned->Intersects(area) ? 1 : 0;
    }
    return count;
}

ExtractMapData::ExtractMapData(const fs::path& folder)
{
    GDALAllRegister();
    const fs::path src = folder / "src";
    fs::create_directories(src);
    write_layer("ESRI Shapefile", src / "roads.shp", "roads", wkbLineString, {"NAME", OFTString}, road_shapes(),
                {"Main", "Mill", "Hill", "Lake"});
    // Each wide character becomes one char, which keeps the text intact only while the land uses
    // are plain ASCII.
    std::vector<std::string> uses;
    for (const std::wstring& use : land_uses())
        uses.emplace_back(use.begin(), use.end());
    // The field name has 16 characters, while a shapefile's table allows 10. Extraction to
    // shapefiles therefore has to rename it, and the renderer drawn by it must follow.
    write_layer("GPKG", src / "parcels.gpkg", "parcels", wkbPolygon, {"LANDUSE_CATEGORY", OFTString}, parcel_shapes(),
                uses);
    write_layer("OpenFileGDB", src / "utility.gdb", "wells", wkbPoint, {"DEPTH", OFTReal}, well_shapes(),
                {"12.5", "30", "7.25"});
    // 10.0 to 11.0 east, 51.0 down to 50.0 north, 0.01 degree cells.
    write_int16_grid(src / "dem.tif", 100, 100, 10.0, 51.0, 0.01, 100);

    ILayerPtr roads = named(ILayerPtr(carto::make_feature_layer(open_class(src, L"roads").get())), L"Roads");

    IFeatureLayerPtr parcels = carto::make_feature_layer(open_class(src / "parcels.gpkg", L"parcels").get());
    auto renderer = com::make<carto::UniqueValueRenderer>();
    renderer->put_FieldCount(1);
    renderer->put_Field(0, L"LANDUSE_CATEGORY");
    // Indexed together with land_uses(), so a new land use needs a row here too.
    const unsigned char colours[][3] = {{30, 120, 30}, {220, 200, 60}, {200, 40, 40}};
    for (std::size_t i = 0; i < land_uses().size(); ++i) {
        auto fill = com::make<carto::SimpleFillSymbol>();
        fill->put_Color(carto::make_rgb_color(colours[i][0], colours[i][1], colours[i][2]));
        renderer->AddValue(land_uses()[i], L"LANDUSE_CATEGORY", fill);
    }
    IGeoFeatureLayerPtr(parcels)->putref_Renderer(IFeatureRendererPtr(renderer).get());

    ILayerPtr wells =
        named(ILayerPtr(carto::make_feature_layer(open_class(src / "utility.gdb", L"wells").get())), L"Wells");
    // Wells is reachable only through this group, which gives the tests a nested layer to follow
    // into the output.
    auto group = com::make<carto::GroupLayer>();
    group->put_Name(L"Utilities");
    group->Add(wells.get());

    ILayerPtr elevation =
        named(ILayerPtr(carto::make_raster_layer(carto::open_raster_file(com::path_text(src / "dem.tif")).get())),
              L"Elevation");
    // Tests index this list and the tree has the same order, with the group as one entry. Taking
    // only the first entry therefore gives a map of the roads alone.
    layers = {roads, named(ILayerPtr(parcels), L"Parcels"), ILayerPtr(group), elevation};
    for (const ILayerPtr& layer : layers)
        tree.add(layer.get(), LayerTree::root_id, true);
}

ILayerPtr make_area_layer(const fs::path& folder)
{
    write_layer("GPKG", folder / "area.gpkg", "area", wkbPolygon, {"NAME", OFTString}, {ExtractMapData::clip_wkt()},
                {"clip"});
    IFeatureLayerPtr area = carto::make_feature_layer(open_class(folder / "area.gpkg", L"area").get());
    ILayerPtr layer = named(ILayerPtr(area), L"Area");
    // The null filter sets no condition, so the layer's one polygon ends up selected.
    IFeatureSelectionPtr(area)->SelectFeatures(nullptr, esriSelectionResultNew, false);
    return layer;
}

ILayerPtr make_polygon_layer(const fs::path& path, const std::wstring& name, const std::vector<std::string>& shapes)
{
    GDALAllRegister();
    const std::string class_name = com::utf8_from_wide(name);
    // The class takes the layer's name in UTF-8, and each feature carries that name in its NAME
    // field; the vector is sized by the shapes because write_layer reads one value for each.
    write_layer("GPKG", path, class_name.c_str(), wkbPolygon, {"NAME", OFTString}, shapes,
                std::vector<std::string>(shapes.size(), class_name));
    return named(ILayerPtr(carto::make_feature_layer(open_class(path, name).get())), name);
}

void write_int16_grid(const fs::path& path, int columns, int rows, double west, double north, double cell,
                      int first_value, std::optional<double> no_data)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), columns, rows, 1, GDT_Int16, nullptr));
    // The origin is the north-west corner and the row step is negative, so rows run south. With
    // north 51.0, cell 0.01 and 100 rows the grid ends at 50.0.
    double transform[6] = {west, cell, 0, north, 0, -cell};
    dataset->SetGeoTransform(transform);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    dataset->SetSpatialRef(&wgs84);
    // Both factors are widened before the multiplication, so that the product is not computed in
    // int.
    std::vector<std::int16_t> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    // The remainder is the column and the quotient the row. With 100 columns and first value 100,
    // cell 205 is column 5 of row 2 and holds 107. The largest value, first_value + columns + rows
    // - 2, must stay within 32767 to fit a cell.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<std::int16_t>(first_value + static_cast<int>(i % columns + i / columns));
    GDALRasterBand* band = dataset->GetRasterBand(1);
    EXPECT_EQ(band->RasterIO(GF_Write, 0, 0, columns, rows, cells.data(), columns, rows, GDT_Int16, 0, 0), CE_None);
    if (no_data)
        band->SetNoDataValue(*no_data);
}

ILayerPtr make_picture_layer(const fs::path& path, double west, double north)
{
    GDALAllRegister();
    // GDAL's PNG driver writes by copying another dataset, so the cells are built in memory first.
    std::unique_ptr<GDALDataset> cells(
        GetGDALDriverManager()->GetDriverByName("MEM")->Create("", 10, 10, 1, GDT_Byte, nullptr));
    double transform[6] = {west, 0.4, 0, north, 0, -0.4};
    cells->SetGeoTransform(transform);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    cells->SetSpatialRef(&wgs84);
    GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
    const char* options[] = {"WORLDFILE=YES", nullptr};
    // The returned dataset is destroyed at the end of this statement, which closes the PNG and its
    // world file before the layer opens them.
    std::unique_ptr<GDALDataset>(
        png->CreateCopy(path.c_str(), cells.get(), false, const_cast<char**>(options), nullptr, nullptr));
    return named(ILayerPtr(carto::make_raster_layer(carto::open_raster_file(com::path_text(path)).get())),
                 L"Picture");
}

// Parses a new geometry on each call, so a caller may change its own. WKT carries no reference,
// hence the separate step.
IGeometryPtr ExtractMapData::clip_area() const
{
    IGeometryPtr area = from_wkt(clip_wkt());
    area->put_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(4326).get());
    return area;
}

// The layers and paths of ThreeSystemsData follow this order. The texts mix EPSG and ESRI codes,
// which is why srs_of parses them as user input.
const std::vector<ThreeSystemsData::Source>& ThreeSystemsData::sources()
{
    static const std::vector<Source> list{
        {"squares_utm", "EPSG:32617"}, {"squares_albers", "EPSG:5070"}, {"squares_mollweide", "ESRI:54009"}};
    return list;
}

namespace {

std::unique_ptr<OGRSpatialReference> srs_of(const std::string& text)
{
    auto srs = std::make_unique<OGRSpatialReference>();
    srs->SetFromUserInput(text.c_str());
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// Squares of 0.3 degrees with gaps between them, 84 to 74 west and 34 to 40
// north, written in the system.
void write_squares(const fs::path& path, const std::string& name, const std::string& srs_text)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    const std::unique_ptr<OGRSpatialReference> target = srs_of(srs_text);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer* layer = dataset->CreateLayer(name.c_str(), target.get(), wkbPolygon, nullptr);
    OGRFieldDefn field("CELL", OFTInteger);
    layer->CreateField(&field);
    const std::unique_ptr<OGRCoordinateTransformation> to_target(OGRCreateCoordinateTransformation(&wgs84, target.get()));
    dataset->StartTransaction();
    int cell = 0;
    for (int column = 0; column < 25; ++column) {
        for (int row = 0; row < 15; ++row) {
            // The last column starts at -74.387 and ends at -74.087; the last row ends at 39.911
            // north. That makes 25 x 15 = 375 squares with gaps of 0.1 degree.
            const double west = -84.0 + column * 0.4 + 0.013;
            const double south = 34.0 + row * 0.4 + 0.011;
            OGRLinearRing ring;
            ring.addPoint(west, south);
            ring.addPoint(west + 0.3, south);
            ring.addPoint(west + 0.3, south + 0.3);
            ring.addPoint(west, south + 0.3);
            ring.closeRings();
            OGRPolygon square;
            square.addRing(&ring);
            // Points are added every 0.01 degree before projecting, because a straight edge in
            // degrees is in general curved in the target system; with corners alone the square
            // would cut across the curve.
            square.segmentize(0.01);
            square.transform(to_target.get());
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetGeometry(&square);
            feature.SetField(0, cell++);
            EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    dataset->CommitTransaction();
}

}  // namespace

ThreeSystemsData::ThreeSystemsData(const fs::path& folder)
{
    GDALAllRegister();
    fs::create_directories(folder / "src");
    for (const Source& source : sources()) {
        const fs::path path = folder / "src" / (source.name + ".gpkg");
        write_squares(path, source.name, source.srs);
        paths.push_back(path);
        ILayerPtr layer = named(ILayerPtr(carto::make_feature_layer(
                                    open_class(path, std::wstring(source.name.begin(), source.name.end())).get())),
                                std::wstring(source.name.begin(), source.name.end()));
        layers.push_back(layer);
        tree.add(layer.get(), LayerTree::root_id, true);
    }
}

IGeometryPtr ThreeSystemsData::envelope_of(const Rectangle& r)
{
    IEnvelopePtr box = create_geometry(esriGeometryEnvelope);
    box->PutCoords(r.xmin, r.ymin, r.xmax, r.ymax);
    // The coordinates are taken as UTM 17N metres whatever rectangle is passed; nothing is
    // converted.
    box->put_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(32617).get());
    return IGeometryPtr(box);
}

std::size_t ThreeSystemsData::gdal_count(const fs::path& source, const std::string& srs, double margin,
                                         const Rectangle& r)
{
    OGRLinearRing ring;
    ring.addPoint(r.xmin, r.ymin);
    ring.addPoint(r.xmax, r.ymin);
    ring.addPoint(r.xmax, r.ymax);
    ring.addPoint(r.xmin, r.ymax);
    ring.closeRings();
    OGRPolygon outline;
    outline.addRing(&ring);
    const std::unique_ptr<OGRSpatialReference> utm = srs_of("EPSG:32617");
    outline.assignSpatialReference(utm.get());
    // Densified in UTM before projecting, for the same reason as the squares: the view's 400 km
    // side is split into 4000 pieces that follow its curve in the source's system.
    outline.segmentize(100.0);
    const std::unique_ptr<OGRSpatialReference> target = srs_of(srs);
    outline.transformTo(target.get());
    // The buffer comes after the projection because the margin is in the source's metres. A
    // negative margin shrinks the outline; zero takes the outline as it is.
    std::unique_ptr<OGRGeometry> area(margin == 0.0 ? outline.clone() : outline.Buffer(margin));
    const char* drivers[] = {"GPKG", nullptr};
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    OGRLayer* layer = dataset->GetLayer(0);
    std::size_t count = 0;
    layer->ResetReading();
    while (std::unique_ptr<OGRFeature> feature{layer->GetNextFeature()})
        count += feature->GetGeometryRef() && feature->GetGeometryRef()->Intersects(area.get()) ? 1 : 0;
    return count;
}

}  // namespace velkor::test
