/*
 * Writes a small set of sample data with GDAL: a shapefile, a file geodatabase, a GeoPackage with
 * two layers, and a raster. All share one coordinate system and lie within the square from 0 to
 * 100, so they overlap on a map. Each dataset lives in its own block, because destroying it is
 * what closes the file and writes out the rest. The returned paths point to the finished data.
 */
#include "tests/platform/framework/desktop_data.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace framework::test {

namespace {

namespace fs = std::filesystem;

// Creates a vector dataset, hence the zero size and no bands. The caller owns it, and destroying
// it closes the file. An unknown driver or a path that cannot be created throws.
std::unique_ptr<GDALDataset> create(const char* driver, const fs::path& path)
{
    GDALAllRegister();
    GDALDriver* found = GetGDALDriverManager()->GetDriverByName(driver);
    if (!found)
        throw std::runtime_error(std::string("no driver ") + driver);
    std::unique_ptr<GDALDataset> dataset(found->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        throw std::runtime_error("cannot create " + path.string());
    return dataset;
}

// The layer returned belongs to the dataset and must not be used after that is closed.
OGRLayer* layer(GDALDataset& dataset, const char* name, OGRwkbGeometryType type, OGRSpatialReference& reference)
{
    OGRLayer* created = dataset.CreateLayer(name, &reference, type, nullptr);
    if (!created)
        throw std::runtime_error(std::string("cannot create layer ") + name);
    return created;
}

// Values arrive as text and GDAL converts them to the field's type, so "23" is stored as a number
// in an integer field.
void add(OGRLayer& target, const char* wkt, const std::vector<std::pair<const char*, std::string>>& values)
{
    OGRFeature feature(target.GetLayerDefn());
    OGRGeometry* shape = nullptr;
    OGRGeometryFactory::createFromWkt(wkt, nullptr, &shape);
    // The feature takes ownership of the shape, so it is not freed here.
    feature.SetGeometryDirectly(shape);
    for (const auto& [field, value] : values)
        feature.SetField(field, value.c_str());
    if (target.CreateFeature(&feature) != OGRERR_NONE)
        throw std::runtime_error("cannot write a feature");
}

}  // namespace

DesktopData make_desktop_data(const fs::path& folder)
{
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    // Keeps easting before northing, so the x and y written below are not swapped by the axis
    // order of the reference system.
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    DesktopData data;

    data.parcels = folder / "parcels.shp";
    {
        auto dataset = create("ESRI Shapefile", data.parcels);
        OGRLayer* parcels = layer(*dataset, "parcels", wkbPolygon, utm);
        OGRFieldDefn zone("ZONE", OFTString);
        zone.SetWidth(4);
        parcels->CreateField(&zone);
        OGRFieldDefn value("VALUE", OFTInteger);
        parcels->CreateField(&value);
        const char* zones[] = {"A", "B", "C"};
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 10; ++col) {
                // Ten by ten touching squares, 10 units wide. Row 2, column 3 starts at (30, 20),
                // gets zone (2 + 3) % 3 = 2, which is "C", and value 23. Values run from 0 to 99
                // without repeats.
                const int x = col * 10, y = row * 10;
                const std::string wkt = "POLYGON((" + std::to_string(x) + " " + std::to_string(y) + "," +
                    std::to_string(x) + " " + std::to_string(y + 10) + "," + std::to_string(x + 10) + " " +
                    std::to_string(y + 10) + "," + std::to_string(x + 10) + " " + std::to_string(y) + "," +
                    std::to_string(x) + " " + std::to_string(y) + "))";
                add(*parcels, wkt.c_str(),
                    {{"ZONE", zones[(row + col) % 3]}, {"VALUE", std::to_string(row * 10 + col)}});
            }
        }
    }

    const fs::path gdb = folder / "survey.gdb";
    // Not a file on disk: the last part names the layer inside the geodatabase. Roads and lots
    // follow the same form.
    data.wells = gdb / "wells";
    {
        auto dataset = create("OpenFileGDB", gdb);
        OGRLayer* wells = layer(*dataset, "wells", wkbPoint, utm);
        OGRFieldDefn depth("DEPTH", OFTInteger);
        wells->CreateField(&depth);
        // Nine points along the diagonal, from (5, 5) with depth 10 to (93, 93) with depth 18.
        for (int i = 0; i < 9; ++i) {
            const std::string wkt = "POINT(" + std::to_string(5 + i * 11) + " " + std::to_string(5 + i * 11) + ")";
            add(*wells, wkt.c_str(), {{"DEPTH", std::to_string(10 + i)}});
        }
    }

    const fs::path gpkg = folder / "network.gpkg";
    data.roads = gpkg / "roads";
    {
        auto dataset = create("GPKG", gpkg);
        OGRLayer* roads = layer(*dataset, "roads", wkbLineString, utm);
        OGRFieldDefn name("NAME", OFTString);
        roads->CreateField(&name);
        // The two roads cross at (50, 50), the middle of the square.
        add(*roads, "LINESTRING(0 35,100 65)", {{"NAME", "Main"}});
        add(*roads, "LINESTRING(35 0,65 100)", {{"NAME", "Cross"}});
        OGRLayer* lots = layer(*dataset, "lots", wkbMultiPolygon, utm);
        // CreateField copies the definition, so the one made for the roads can serve again.
        lots->CreateField(&name);
        // Each name gives the number of parts in its shape, so part counts can be checked against
        // it.
        add(*lots, "MULTIPOLYGON(((0 0,0 10,10 10,10 0,0 0)),((20 0,20 10,30 10,30 0,20 0)))", {{"NAME", "two"}});
        add(*lots,
            "MULTIPOLYGON(((0 20,0 30,10 30,10 20,0 20)),((20 20,20 30,30 30,30 20,20 20)),"
            "((40 20,40 30,50 30,50 20,40 20)))",
            {{"NAME", "three"}});
        add(*lots, "MULTIPOLYGON(((0 40,0 50,10 50,10 40,0 40)))", {{"NAME", "one"}});
    }
    data.lots = gpkg / "lots";

    data.image = folder / "terrain.tif";
    {
        // Relies on the create calls above having registered the drivers.
        GDALDriver* tiff = GetGDALDriverManager()->GetDriverByName("GTiff");
        std::unique_ptr<GDALDataset> dataset(tiff->Create(data.image.c_str(), 50, 50, 1, GDT_Byte, nullptr));
        // The top left corner is (0, 100) and cells are 2 units wide, with y falling by 2 per row,
        // so 50 by 50 cells cover the same square as the parcels.
        double transform[6] = {0, 2, 0, 100, 0, -2};
        dataset->SetGeoTransform(transform);
        dataset->SetSpatialRef(&utm);
        std::vector<unsigned char> cells(50 * 50);
        // Each cell holds its column times 5, from 0 to 245, which still fits a byte.
        for (int i = 0; i < 50 * 50; ++i)
            cells[i] = static_cast<unsigned char>((i % 50) * 5);
        if (dataset->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 50, 50, cells.data(), 50, 50, GDT_Byte, 0, 0,
                                                nullptr) != CE_None)
            throw std::runtime_error("cannot write the raster");
    }
    return data;
}

}  // namespace framework::test
