/*
 * Writes a small, fixed set of spatial data through GDAL, opens it again as map layers, and counts
 * features through GDAL as an independent check. The IdentifyData constructor first has
 * write_identify_data create the GeoPackage, the raster and the file geodatabase in the folder,
 * and then opens those files through the workspace factories and the raster layer, so writing has
 * to be finished and the files closed before any layer is made. The shapes lie in one 100 by 100
 * square of EPSG:32633, which lets tests work out by hand what a rectangle should find. ogr_count
 * opens the GeoPackage anew and does not go through the layers under test.
 */
#include "tests/identify/identify_data.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "core/text_conversions.h"
#include "platform/carto/feature_layer.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/carto/raster_layer.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace_factory.h"

namespace velkor::test {
namespace {

// Adds one feature from WKT with the given text fields. A negative area means the layer has no
// AREA_HA to fill, so the field is touched only from zero up. Fields must already exist on the
// layer, since the feature is built from its definition.
void add_feature(OGRLayer* layer, const char* wkt, std::initializer_list<std::pair<const char*, const char*>> texts,
                 double area = -1)
{
    OGRFeature feature(layer->GetLayerDefn());
    for (const auto& [name, value] : texts)
        feature.SetField(name, value);
    if (area >= 0)
        feature.SetField("AREA_HA", area);
    // createFromWkt allocates the geometry and SetGeometryDirectly hands it to the feature, which
    // frees it. It must not be deleted here.
    OGRGeometry* geometry = nullptr;
    OGRGeometryFactory::createFromWkt(wkt, layer->GetSpatialRef(), &geometry);
    feature.SetGeometryDirectly(geometry);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
}

// Writes one band whose cells hold their own row-by-row index plus 0.5, so a value read back tells
// which cell was hit. The data set is closed, and with that flushed, when the function returns.
void write_heights(const std::filesystem::path& path)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    std::unique_ptr<GDALDataset> raster(driver->Create(path.c_str(), 10, 10, 1, GDT_Float32, nullptr));
    ASSERT_TRUE(raster);
    // Upper left corner at (0, 100), cells 10 wide, rows running downwards. The point (20.5, 20.5)
    // falls in column 2 and row 7, since (100 - 20.5) / 10 is 7.95; that is cell 72 with the value
    // 72.5.
    double transform[6] = {0, 10, 0, 100, 0, -10};
    raster->SetGeoTransform(transform);
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    raster->SetSpatialRef(&utm);
    float cells[100];
    for (int i = 0; i < 100; ++i)
        cells[i] = static_cast<float>(i) + 0.5f;
    ASSERT_EQ(raster->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 10, 10, cells, 10, 10, GDT_Float32, 0, 0), CE_None);
}

// Declared ahead because write_related calls it before its definition.
void write_related_tables(GDALDataset* data);

// Relationship classes are kept by file geodatabases: parcels and their
// owners, related by NAME = PARCEL.
void write_related(const std::filesystem::path& path)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
    std::unique_ptr<GDALDataset> data(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(data);
    write_related_tables(data.get());
    // The new tables are known to relationships once the file is open again.
    data.reset(static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(data);
    // Parcels are the left, "one" side and owners the right, "many" side; the two field lists
    // below pair NAME with PARCEL in that direction.
    auto relationship = std::make_unique<GDALRelationship>("parcel_owners", "parcels", "owners", GRC_ONE_TO_MANY);
    relationship->SetLeftTableFields({"NAME"});
    relationship->SetRightTableFields({"PARCEL"});
    std::string failure;
    ASSERT_TRUE(data->AddRelationship(std::move(relationship), failure)) << failure;
}

// Creates both tables while the geodatabase is open for the first time; the relationship between
// them is added by the caller afterwards.
void write_related_tables(GDALDataset* data)
{
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRLayer* parcels = data->CreateLayer("parcels", &utm, wkbPolygon);
    OGRFieldDefn name("NAME", OFTString);
    parcels->CreateField(&name);
    add_feature(parcels, "POLYGON((0 0,0 50,50 50,50 0,0 0))", {{"NAME", "Parcel West"}});
    add_feature(parcels, "POLYGON((50 0,50 50,100 50,100 0,50 0))", {{"NAME", "Parcel East"}});
    // A plain table: no geometry type and no coordinate system, so its rows are related rows
    // without a shape.
    OGRLayer* owners = data->CreateLayer("owners", nullptr, wkbNone);
    OGRFieldDefn parcel("PARCEL", OFTString), person("PERSON", OFTString);
    owners->CreateField(&parcel);
    owners->CreateField(&person);
    // Two owners for the west parcel and one for the east, so a wrong match shows in the number of
    // rows as well as in the names.
    for (auto [p, who] :
         {std::pair{"Parcel West", "Ann"}, std::pair{"Parcel West", "Bo"}, std::pair{"Parcel East", "Cy"}}) {
        OGRFeature row(owners->GetLayerDefn());
        row.SetField("PARCEL", p);
        row.SetField("PERSON", who);
        ASSERT_EQ(owners->CreateFeature(&row), OGRERR_NONE);
    }
}

}  // namespace

// Drivers have to be registered before GetDriverByName can find them, so GDALAllRegister comes
// first.
void write_identify_data(const std::filesystem::path& folder)
{
    GDALAllRegister();
    const auto gpkg = folder / "identify.gpkg";
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    {
        // The inner block closes the GeoPackage at its end, which completes the file before the
        // constructor opens it.
        std::unique_ptr<GDALDataset> data(driver->Create(gpkg.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(data);
        std::vector<OGRCodedValue> codes(3);
        const char* pairs[][2] = {{"R", "Residential"}, {"C", "Commercial"}, {"F", "Forest"}};
        for (int i = 0; i < 3; ++i) {
            // The domain takes the texts over and frees them.
            codes[i].pszCode = CPLStrdup(pairs[i][0]);
            codes[i].pszValue = CPLStrdup(pairs[i][1]);
        }
        std::string failure;
        ASSERT_TRUE(data->AddFieldDomain(
            std::make_unique<OGRCodedFieldDomain>("landuse_codes", "Land use", OFTString, OFSTNone, std::move(codes)),
            failure))
            << failure;
        OGRSpatialReference utm;
        utm.importFromEPSG(32633);
        OGRLayer* parcels = data->CreateLayer("parcels", &utm, wkbPolygon);
        OGRFieldDefn name("NAME", OFTString), landuse("LANDUSE", OFTString), area("AREA_HA", OFTReal);
        // The field refers to the domain by name, so the domain is added to the data set first.
        // Features store the code, such as R, and the domain supplies the text Residential.
        landuse.SetDomainName("landuse_codes");
        parcels->CreateField(&name);
        parcels->CreateField(&landuse);
        parcels->CreateField(&area);
        // The two parcels share the edge x = 50; a rectangle across that line meets both.
        add_feature(parcels, "POLYGON((0 0,0 50,50 50,50 0,0 0))", {{"NAME", "Parcel West"}, {"LANDUSE", "R"}}, 12.5);
        add_feature(parcels, "POLYGON((50 0,50 50,100 50,100 0,50 0))", {{"NAME", "Parcel East"}, {"LANDUSE", "C"}},
                    7.25);
        OGRLayer* zones = data->CreateLayer("zones", &utm, wkbPolygon);
        OGRFieldDefn zone("ZONE", OFTString);
        zones->CreateField(&zone);
        // Z1 covers the whole square and Z2 lies on top of it across the parcel border, so a
        // rectangle around (50, 15) finds two zones and one around (25, 25) finds one.
        add_feature(zones, "POLYGON((0 0,0 100,100 100,100 0,0 0))", {{"ZONE", "Z1"}});
        add_feature(zones, "POLYGON((40 0,40 30,60 30,60 0,40 0))", {{"ZONE", "Z2"}});
        OGRLayer* wells = data->CreateLayer("wells", &utm, wkbPoint);
        OGRFieldDefn well("WELL", OFTString);
        wells->CreateField(&well);
        // The wells are one unit apart, so a rectangle can take in one or both.
        add_feature(wells, "POINT(25 25)", {{"WELL", "W1"}});
        add_feature(wells, "POINT(26 25)", {{"WELL", "W2"}});
    }
    write_heights(folder / "heights.tif");
    write_related(folder / "related.gdb");
}

IdentifyData::IdentifyData(const std::filesystem::path& folder) : gpkg(folder / "identify.gpkg")
{
    write_identify_data(folder);
    workspace = IFeatureWorkspacePtr(gdb::new_access_workspace_factory()->OpenFromFile(com::path_text(gpkg)));
    // Wraps a table of the GeoPackage in a feature layer and names it after the table. ogr_count
    // relies on that: tests pass a layer's name back as the table name.
    const auto layer_of = [&](const wchar_t* name) {
        ILayerPtr layer(carto::make_feature_layer(workspace->OpenFeatureClass(name)));
        layer->put_Name(name);
        return layer;
    };
    parcels = layer_of(L"parcels");
    zones = layer_of(L"zones");
    wells = layer_of(L"wells");
    const IFeatureWorkspacePtr related(
        gdb::new_file_gdb_workspace_factory()->OpenFromFile(com::path_text(folder / "related.gdb")));
    related_parcels = ILayerPtr(carto::make_feature_layer(related->OpenFeatureClass(L"parcels")));
    // Both files have a table called parcels; the different layer name keeps the two apart in
    // results.
    related_parcels->put_Name(L"related parcels");
    auto raster = com::make<carto::RasterLayer>();
    raster->CreateFromFilePath(com::path_text(folder / "heights.tif"));
    heights = ILayerPtr(raster.get());
}

// Counts the features of one table that intersect the rectangle, edges included: touching is
// enough for Intersects.
long ogr_count(const std::filesystem::path& gpkg, const char* layer, double xmin, double ymin, double xmax, double ymax)
{
    std::unique_ptr<GDALDataset> data(
        static_cast<GDALDataset*>(GDALOpenEx(gpkg.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    OGRLayer* source = data->GetLayerByName(layer);
    source->SetSpatialFilterRect(xmin, ymin, xmax, ymax);
    // The rectangle filter is a bounding-box test: keep what truly intersects.
    OGRPolygon box;
    // The ring starts and ends at the same corner, as a polygon ring must be closed. addRing
    // copies it, so the local ring may go out of scope.
    OGRLinearRing ring;
    for (auto [x, y] : {std::pair{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}, {xmin, ymin}})
        ring.addPoint(x, y);
    box.addRing(&ring);
    long count = 0;
    for (auto& feature : *source)
        if (feature->GetGeometryRef() && feature->GetGeometryRef()->Intersects(&box))
            ++count;
    return count;
}

}  // namespace velkor::test
