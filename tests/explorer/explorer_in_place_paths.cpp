// The rows of the tools that change their input: each adds a field to a
// class of the store and fills it in every row. The small classes are made
// here; the real-size ones are the corpus's counties and their centroids.
#include <gdal_utils.h>

#include <set>
#include <string>
#include <vector>

#include "tests/explorer/explorer_paths.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/support/corpus.h"

namespace velkor::test::explorer {
namespace {

struct InPlaceTool {
    // The row's path: "calculate_area", ...
    const char* path;
    const char* tool;
    // The fields it adds, as parameters.
    std::vector<std::string> fields;
    // The shapes it measures, and their coordinate system.
    OGRwkbGeometryType type;
    int epsg;
    // Its sweeps in a sampled run (every one when empty): the tools add
    // fields and write every row alike, so the first takes every sweep and
    // the others one share each, every sweep taken twice.
    std::set<std::string> sampled_sweeps;
};

const InPlaceTool tools[] = {
    {"calculate_area", "VelkorPro_CalculateArea", {"out_field=AREA"}, wkbPolygon, 3857, {}},
    {"calculate_length", "VelkorPro_CalculateLength", {"out_field=LEN"}, wkbLineString, 3857,
     {"kill_before", "eio", "repair_kill"}},
    {"add_xyz", "VelkorPro_AddXYZ", {"x_field=PX", "y_field=PY"}, wkbPoint, 4326,
     {"kill_after", "enospc", "write_eio"}},
    {"add_lat_long", "VelkorPro_Add_Lat_long", {"longitude_field=LON", "latitude_field=LAT"}, wkbPoint, 4326,
     {"read_only", "kill_after", "eio"}},
};

// Where the class lies in each kind of store, relative to the world.
struct InPlaceStore {
    const char* name;
    const char* container;
};

const InPlaceStore stores[] = {{"shapefile", ""}, {"geopackage", "store.gpkg"}, {"file_gdb", "store.gdb"}};

std::string class_path(const InPlaceStore& store, const std::string& name)
{
    const std::string container = store.container;
    return container.empty() ? "data/" + name + ".shp" : "data/" + container + "/" + name;
}

// The shape of row `i` of a class of `type`.
std::string shape(OGRwkbGeometryType type, int i)
{
    const std::string x = std::to_string(i % 170);
    const std::string y = std::to_string(i % 80);
    const std::string w = std::to_string(i % 170 + 1 + i % 3);
    if (type == wkbPolygon)
        return "POLYGON ((" + x + " " + y + "," + x + " 90," + w + " 90," + w + " " + y + "," + x + " " + y + "))";
    if (type == wkbLineString)
        return "LINESTRING (" + x + " " + y + "," + w + " 90)";
    return "POINT (" + x + " " + y + ")";
}

void write_class(const fs::path& root, const std::string& path, OGRwkbGeometryType type, int epsg, int count)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({shape(type, i), std::to_string(i)});
    gp::test::write_layer(root, {path, type, {{"id", OFTInteger}}, rows, epsg});
}

PathRow in_place_row(const InPlaceTool& tool, const InPlaceStore& store)
{
    PathRow row{tool.path, store.name,
                [tool, store](const World& world) {
                    write_class(world.root(), "data/other.shp", wkbPoint, 4326, 5);
                    if (*store.container)
                        write_class(world.root(), class_path(store, "kept"), wkbPoint, 4326, 5);
                    write_class(world.root(), class_path(store, "zones"), tool.type, tool.epsg, 40);
                },
                [tool, store](const World& world) {
                    Command command{VELKORGP_PATH,
                                    {"run", tool.tool, "in_features=" + (world.root() / class_path(store, "zones")).string()}};
                    command.arguments.insert(command.arguments.end(), tool.fields.begin(), tool.fields.end());
                    return command;
                },
                [store](const World& world) {
                    const fs::path path = world.root() / class_path(store, "zones");
                    if (!*store.container)
                        return std::vector<Written>{{Written::shapefile, path, ""}};
                    return std::vector<Written>{{Written::container_class, path.parent_path(), "zones"}};
                }};
    // One edit of one class: a few steps but in a file geodatabase, whose
    // transaction copies every table.
    row.parts = std::string(store.name) == "file_gdb" ? 2 : 1;
    row.sampled_sweeps = tool.sampled_sweeps;
    return row;
}

// Calculate Area run in the desktop on a map layer over the shapefile (the
// child program's `layer_area`): the same copy and swap, then the layer
// moved onto the new files.
PathRow layer_row()
{
    const InPlaceStore store = stores[0];
    const InPlaceTool tool = tools[0];
    PathRow row{"calculate_area_layer", store.name,
                [tool, store](const World& world) {
                    write_class(world.root(), "data/other.shp", wkbPoint, 4326, 5);
                    write_class(world.root(), class_path(store, "zones"), tool.type, tool.epsg, 40);
                },
                [store](const World& world) {
                    return Command{VELKOR_EXPLORER_CHILD_PATH,
                                   {"layer_area", (world.root() / class_path(store, "zones")).string()}};
                },
                [store](const World& world) {
                    return std::vector<Written>{{Written::shapefile, world.root() / class_path(store, "zones"), ""}};
                }};
    row.parts = 1;
    return row;
}

// The real-size rows: each tool on a class of the corpus's 3,231 counties,
// or of their centroids for the tools that take points, and an append of
// the counties into their own class. A run then crosses the blocks of a
// file geodatabase's row index, its free-space list's pages and the growth
// of rows that move, which 40 rows never meet.
struct CorpusTool {
    const char* path;
    const char* tool;
    std::vector<std::string> fields;
    const char* layer;
    // The sweeps it takes. The four tools make the same calls in a store
    // (a field added, every row written), so each takes one sweep of those
    // a real size reaches and the four take them all.
    std::set<std::string> sweeps;
};

const CorpusTool corpus_tools[] = {
    {"calculate_area_counties", "VelkorPro_CalculateArea", {"out_field=AREA"}, "counties", {"kill_after"}},
    {"calculate_length_counties", "VelkorPro_CalculateLength", {"out_field=LEN"}, "counties", {"eio"}},
    {"add_xyz_centroids", "VelkorPro_AddXYZ", {"x_field=PX", "y_field=PY"}, "county_centroids", {"write_eio"}},
    {"add_lat_long_centroids", "VelkorPro_Add_Lat_long", {"longitude_field=LON", "latitude_field=LAT"},
     "county_centroids", {"repair_kill"}},
};

// The points of each sweep of a real-size row: a run of a file
// geodatabase takes thousands of steps, and each point is a run of the
// whole class.
constexpr int corpus_points = 8;

// The corpus's class `source` (its GeoPackage's) written by GDAL, as
// ogr2ogr writes it, into `destination` (a container is added to),
// with `more` arguments of ogr2ogr.
void translate(const fs::path& source, const fs::path& destination, const std::string& format,
               std::vector<const char*> more = {})
{
    const fs::path container = source.parent_path();
    const std::string layer = source.filename().string();
    GDALAllRegister();
    const gp::test::GdalDatasetPtr from(static_cast<GDALDataset*>(
        GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(from) << container;
    std::vector<const char*> arguments{"-f", format.c_str(), "-nln", layer.c_str()};
    if (fs::exists(destination))
        arguments.push_back("-update");
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(layer.c_str());
    arguments.push_back(nullptr);
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(const_cast<char**>(arguments.data()), nullptr);
    GDALDatasetH source_handle = from.get();
    int usage_error = 0;
    GDALDatasetH written = GDALVectorTranslate(destination.c_str(), nullptr, 1, &source_handle, options, &usage_error);
    GDALVectorTranslateOptionsFree(options);
    ASSERT_TRUE(written) << CPLGetLastErrorMsg();
    GDALClose(written);
}

// The class `source` copied into the world's store, once for each sweep.
void copy_corpus_class(const World& world, const InPlaceStore& store, const fs::path& source)
{
    const bool shapefile = !*store.container;
    const std::string destination =
        shapefile ? class_path(store, source.filename().string()) : "data/" + std::string(store.container);
    const std::string format = shapefile ? "ESRI Shapefile" : std::string(store.name) == "geopackage" ? "GPKG" : "OpenFileGDB";
    translate(source, world.root() / destination, format);
}

// The corpus is found where the test starts: a test's world moves HOME.
PathRow corpus_row(const CorpusTool& tool, const InPlaceStore& store)
{
    const fs::path source = velkor::test::corpus_layer(velkor::test::CorpusStore::geopackage, tool.layer);
    PathRow row{tool.path, store.name,
                [store, source](const World& world) {
                    write_class(world.root(), "data/other.shp", wkbPoint, 4326, 5);
                    if (*store.container)
                        write_class(world.root(), class_path(store, "kept"), wkbPoint, 4326, 5);
                    copy_corpus_class(world, store, source);
                },
                [tool, store](const World& world) {
                    Command command{VELKORGP_PATH,
                                    {"run", tool.tool, "in_features=" + (world.root() / class_path(store, tool.layer)).string()}};
                    command.arguments.insert(command.arguments.end(), tool.fields.begin(), tool.fields.end());
                    return command;
                },
                [tool, store](const World& world) {
                    const fs::path path = world.root() / class_path(store, tool.layer);
                    if (!*store.container)
                        return std::vector<Written>{{Written::shapefile, path, ""}};
                    return std::vector<Written>{{Written::container_class, path.parent_path(), tool.layer}};
                }};
    row.parts = 1;
    // The calls are those of the small rows, which take every sweep; what a
    // real size adds is the state each call meets, which a kill after it, a
    // failure of it or of one write call, and a kill of the repair reach,
    // at points spread over the whole run.
    row.sweeps = tool.sweeps;
    row.most_points = corpus_points;
    if (!velkor::test::corpus_ready())
        row.unavailable = velkor::test::corpus_missing_message();
    return row;
}

// The corpus's counties appended to their own class: 6,461 rows after.
// The append refuses a row without a shape, so the one county whose
// polygon is empty is left out of what is appended.
PathRow corpus_append_row(const InPlaceStore& store)
{
    PathRow row = corpus_row(
        {"append_counties", "VelkorPro_TransferConvertFeatures", {}, "counties", {"kill_after", "write_eio"}}, store);
    const fs::path source = velkor::test::corpus_layer(velkor::test::CorpusStore::geopackage, "counties");
    row.make = [make = row.make, source](const World& world) {
        make(world);
        fs::create_directories(world.root() / "in");
        translate(source, world.root() / "in/counties.shp", "ESRI Shapefile", {"-where", "NOT ST_IsEmpty(geom)"});
    };
    row.run = [store](const World& world) {
        return Command{VELKORGP_PATH,
                       {"run", "VelkorPro_TransferConvertFeatures", (world.root() / "in/counties.shp").string(),
                        (world.root() / class_path(store, "counties")).string()}};
    };
    return row;
}

}  // namespace

std::vector<PathRow> in_place_rows()
{
    std::vector<PathRow> rows;
    for (const InPlaceTool& tool : tools)
        for (const InPlaceStore& store : stores)
            rows.push_back(in_place_row(tool, store));
    rows.push_back(layer_row());
    for (const InPlaceStore& store : stores) {
        for (const CorpusTool& tool : corpus_tools)
            rows.push_back(corpus_row(tool, store));
        rows.push_back(corpus_append_row(store));
    }
    return rows;
}

}  // namespace velkor::test::explorer
