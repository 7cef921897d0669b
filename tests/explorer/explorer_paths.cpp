#include "tests/explorer/explorer_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/faults/fault_fixture.h"

namespace velkor::test::explorer {

namespace {

// A layer of `count` points with an "id" field, at `path` under `folder`.
void write_points(const fs::path& folder, const std::string& path, int count, int first_id = 0)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(first_id + i);
        rows.push_back({"POINT (" + id + " " + std::to_string(i % 7) + ")", id});
    }
    gp::test::write_layer(folder, {path, wkbPoint, {{"id", OFTInteger}}, rows, 4326});
}

struct Store {
    const char* name;
    // Where a class of the store lies, relative to the world: "data/out.shp"
    // or "data/store.gpkg/out".
    std::string (*class_path)(const std::string& name);
};

const Store stores[] = {
    {"shapefile", [](const std::string& name) { return "data/" + name + ".shp"; }},
    {"geopackage", [](const std::string& name) { return "data/store.gpkg/" + name; }},
    {"file_gdb", [](const std::string& name) { return "data/store.gdb/" + name; }},
};

Written written_class(const World& world, const std::string& relative)
{
    const fs::path path = world.root() / relative;
    if (path.extension() == ".shp")
        return {Written::shapefile, path, ""};
    return {Written::container_class, path.parent_path(), path.filename().string()};
}

// The inputs, a shapefile beside the store, and in a container a class
// beside the one written; with `old_output` an earlier "out".
void make_store(const World& world, const Store& store, bool old_output)
{
    faults::test::write_parts(world.root(), "in/parts.shp", 100);
    write_points(world.root(), "in/points.shp", 150, 1000);
    write_points(world.root(), "data/other.shp", 5);
    if (std::string(store.name) != "shapefile")
        write_points(world.root(), store.class_path("kept"), 5, 500);
    if (old_output)
        write_points(world.root(), store.class_path("out"), 6, 100);
}

std::string at(const World& world, const std::string& relative)
{
    return (world.root() / relative).string();
}

// A row writing the classes `written` of a store that holds an earlier
// "out", and what `more` makes.
PathRow store_row(const char* path, const Store& store, std::vector<std::string> written,
                  std::function<Command(const World&)> run, std::function<void(const World&)> more = {})
{
    return {path, store.name,
            [store, more](const World& world) {
                make_store(world, store, true);
                if (more)
                    more(world);
            },
            std::move(run),
            [store, written](const World& world) {
                std::vector<Written> all;
                for (const auto& name : written)
                    all.push_back(written_class(world, store.class_path(name)));
                return all;
            }};
}

// The windows' paths, run by the explorer's child program.
Command child(std::vector<std::string> arguments)
{
    return {VELKOR_EXPLORER_CHILD_PATH, std::move(arguments)};
}

// The workspace of a store's classes: the folder, or the container.
std::string workspace_of(const World& world, const Store& store)
{
    return fs::path(at(world, store.class_path("x"))).parent_path().string();
}

// Where Extract Map writes into a store: a folder of shapefiles, or the
// container.
fs::path extract_output(const World& world, const Store& store)
{
    if (std::string(store.name) == "shapefile")
        return world.data() / "maps";
    return workspace_of(world, store);
}

void write_kml(const fs::path& file, int placemarks)
{
    std::ofstream kml(file);
    kml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
    for (int i = 0; i < placemarks; ++i)
        kml << "<Placemark><name>p" << i << "</name><Point><coordinates>" << i % 90 << "," << i % 45
            << "</coordinates></Point></Placemark>\n";
    kml << "</Document></kml>\n";
}

std::vector<PathRow> store_rows()
{
    std::vector<PathRow> rows;
    for (const Store& store : stores) {
        const auto tool = [store](std::vector<std::string> arguments, const char* input, const char* output) {
            return [store, arguments, input, output](const World& world) {
                Command command{VELKORGP_PATH, arguments};
                command.arguments.push_back(at(world, input));
                command.arguments.push_back(at(world, store.class_path(output)));
                return command;
            };
        };
        rows.push_back(store_row("tool_replace", store, {"out"},
                                 tool({"run", "VelkorPro_Multipart2Singlepart", "--overwrite"}, "in/parts.shp", "out")));
        rows.push_back(store_row("tool_new", store, {"fresh"},
                                 tool({"run", "VelkorPro_Multipart2Singlepart"}, "in/parts.shp", "fresh")));
        rows.push_back(store_row("append", store, {"out"},
                                 tool({"run", "VelkorPro_TransferConvertFeatures"}, "in/points.shp", "out")));
        rows.push_back(store_row("dialog_output", store, {"out"}, [store](const World& world) {
            return child({"dialog", at(world, store.class_path("out"))});
        }));
        rows.push_back(store_row(
            "session_save", store, {"out", "items"},
            [store](const World& world) { return child({"session", workspace_of(world, store), "out", "items"}); },
            [store](const World& world) { write_points(world.root(), store.class_path("items"), 4, 200); }));
        // The store's type as the KML import and Extract Map number their outputs:
        // a shapefile folder, a GeoPackage, a file geodatabase.
        const std::string store_type = std::to_string(1 + (&store - stores));
        rows.push_back(store_row(
            "kml_import", store, {"tracks_points"},
            [store, store_type](const World& world) {
                return child({"kml", (world.in() / "tracks.kml").string(),
                              fs::path(at(world, store.class_path("tracks"))).replace_extension().string(), store_type});
            },
            [store](const World& world) {
                write_kml(world.in() / "tracks.kml", 200);
                write_points(world.root(), store.class_path("tracks_points"), 3, 300);
            }));
        // Extract Map into the store beside its classes: a new class "points"
        // and the layer file beside the output. A shapefile folder's output is
        // a folder of data/, so that its layer file lies in data/ too.
        PathRow extract = store_row(
            "extract_map", store, {},
            [store, store_type](const World& world) {
                return child({"extract", store_type, at(world, "in/points.shp"), extract_output(world, store).string()});
            },
            [store](const World& world) {
                if (std::string(store.name) == "shapefile") {
                    fs::create_directories(world.data() / "maps");
                    write_points(world.root(), "data/maps/roads.shp", 5, 700);
                }
            });
        extract.written = [store](const World& world) {
            const fs::path output = extract_output(world, store);
            const fs::path points = std::string(store.name) == "shapefile" ? output / "points.shp" : output / "points";
            return std::vector<Written>{written_class(world, fs::relative(points, world.root()).string()),
                                        {Written::file, output.parent_path() / (output.stem().string() + ".lyr"), ""}};
        };
        extract.outputs_apart = true;
        rows.push_back(std::move(extract));
    }
    // A new class and the desktop's output into a file geodatabase make the
    // calls of a replacement there, which takes every sweep: the kills and
    // failed calls that tell a path apart are theirs.
    for (PathRow& row : rows)
        if (row.store == "file_gdb" && (row.path == "tool_new" || row.path == "dialog_output"))
            row.sampled_sweeps = {"kill_after", "eio", "write_eio", "repair_kill"};
    // One write into a shapefile or one GeoPackage transaction: a few steps.
    for (PathRow& row : rows)
        if ((row.path == "append" && row.store != "file_gdb") ||
            (row.store == "geopackage" && (row.path == "tool_new" || row.path == "session_save")))
            row.parts = 1;
    return rows;
}

PathRow layer_file_row()
{
    return {"layer_file_save", "layer_file",
            [](const World& world) {
                make_store(world, stores[0], false);
                write_points(world.root(), "data/older.shp", 3);
                const faults::test::Finished made =
                    world.run(child({"layer_file", at(world, "data/survey.lyr"), at(world, "data/older.shp")}));
                ASSERT_EQ(made.exit_code, 0) << made.err;
            },
            [](const World& world) {
                return child({"layer_file", at(world, "data/survey.lyr"), at(world, "data/other.shp")});
            },
            [](const World& world) {
                return std::vector<Written>{{Written::file, world.data() / "survey.lyr", ""}};
            },
            1};
}

PathRow document_row()
{
    return {"document_save", "map_document",
            [](const World& world) {
                make_store(world, stores[0], false);
                const faults::test::Finished made =
                    world.run({VELKORMAP_PATH, {"--new-document", at(world, "data/survey.mxd"), at(world, "in/parts.shp")}});
                ASSERT_EQ(made.exit_code, 0) << made.err;
            },
            [](const World& world) {
                return Command{VELKORMAP_PATH,
                               {"--new-document", at(world, "data/survey.mxd"), "--overwrite",
                                at(world, "in/points.shp"), at(world, "data/other.shp")}};
            },
            [](const World& world) {
                return std::vector<Written>{{Written::file, world.data() / "survey.mxd", ""}};
            },
            1};
}

}  // namespace

const std::vector<PathRow>& path_rows()
{
    static const std::vector<PathRow> rows = [] {
        std::vector<PathRow> all = store_rows();
        all.push_back(layer_file_row());
        all.push_back(document_row());
        for (PathRow& row : in_place_rows())
            all.push_back(std::move(row));
        return all;
    }();
    return rows;
}

}  // namespace velkor::test::explorer
