// velkormap run as a program: its command line, documents written without
// a window, pictures drawn offscreen, and no start without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/win/registry_key.h"
#include "tests/host/process.h"
#include "tests/support/corpus.h"
#include "tests/support/left_wal.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unmappable_points.h"

namespace velkormap::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::file_bytes;
using velkorgp::test::Output;

// Four squares in two zones: a shapefile, or a layer "zones" of a
// GeoPackage or file geodatabase at `path`.
fs::path write_zones(const fs::path& folder, const std::string& file = "zones.shp",
                     const char* driver = "ESRI Shapefile")
{
    GDALAllRegister();
    const fs::path path = folder / file;
    std::unique_ptr<GDALDataset> dataset(
        GetGDALDriverManager()->GetDriverByName(driver)->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRLayer* layer = dataset->CreateLayer("zones", &utm, wkbPolygon, nullptr);
    OGRFieldDefn zone("ZONE", OFTString);
    layer->CreateField(&zone);
    const char* squares[] = {"POLYGON((0 0,0 10,10 10,10 0,0 0))", "POLYGON((10 0,10 10,20 10,20 0,10 0))",
                             "POLYGON((0 10,0 20,10 20,10 10,0 10))", "POLYGON((10 10,10 20,20 20,20 10,10 10))"};
    for (int i = 0; i < 4; ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(squares[i], nullptr, &shape);
        feature.SetGeometryDirectly(shape);
        feature.SetField("ZONE", i % 2 ? "north" : "south");
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    return path;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class VelkormapTest : public ::testing::Test {
protected:
    Output velkormap(const std::vector<std::string>& arguments)
    {
        return velkorgp::test::run(arguments, dir_.path(), {}, VELKORMAP_PATH);
    }
    velkor::test::TempDir dir_;
};

TEST_F(VelkormapTest, RefusesCommandLinesItCannotRun)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--size", "10x10", "--screenshot", "a.png", "a.mxd"},
        {"--size", "wide", "--screenshot", "a.png", "a.mxd"},
        {"--screenshot", "a.png"},
        {"--new-document", "a.mxd"},
        {"--unique-values", "nofield", "--new-document", "a.mxd", "x.shp"},
        {"--new-document", "a.mxd", "x.shp", "--screenshot", "shot.png"},
    };
    for (const auto& arguments : cases) {
        const Output output = velkormap(arguments);
        EXPECT_EQ(output.exit_code, 2) << arguments[0] << " " << output.err;
        EXPECT_NE(output.err.find("Usage: velkormap"), std::string::npos) << output.err;
    }
    // Nothing is written, and the user is told why.
    const Output both = velkormap({"--new-document", (dir_ / "a.mxd").string(), "x.shp", "--screenshot",
                                   (dir_ / "shot.png").string()});
    EXPECT_NE(both.err.find("--screenshot and --new-document are separate runs"), std::string::npos) << both.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a.mxd"));
}

TEST_F(VelkormapTest, WritesADocumentAndItsPicture)
{
    const fs::path zones = write_zones(dir_.path());
    const fs::path document = dir_ / "zones.mxd";
    Output made = velkormap({"--new-document", document.string(), "--unique-values", "zones:ZONE", zones.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    ASSERT_TRUE(fs::exists(document));

    const fs::path screenshots = fs::path(VELKORMAP_PATH).parent_path().parent_path() / "screenshots";
    fs::create_directories(screenshots);
    const fs::path picture = screenshots / "velkormap_sample_document.png";
    fs::remove(picture);
    Output drawn = velkormap({"--screenshot", picture.string(), "--size", "900x600", document.string()});
    ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
    EXPECT_GT(fs::file_size(picture), 5000u);

    // A missing layer for the renderer, and data that is not there, fail
    // without writing a document.
    const fs::path other = dir_ / "other.mxd";
    EXPECT_EQ(velkormap({"--new-document", other.string(), "--unique-values", "roads:ZONE", zones.string()}).exit_code,
              1);
    EXPECT_EQ(velkormap({"--new-document", other.string(), (dir_ / "missing.shp").string()}).exit_code, 1);
    // One layer of several that cannot be added is no document either.
    const Output partly = velkormap({"--new-document", other.string(), zones.string(), (dir_ / "missing.shp").string()});
    EXPECT_EQ(partly.exit_code, 1) << partly.err;
    EXPECT_NE(partly.err.find("the document was not written"), std::string::npos) << partly.err;
    EXPECT_FALSE(fs::exists(other));
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(VelkormapTest, ADamagedClassesHiveIsReportedAndTheRunGoesOnWithoutExtensions)
{
    const fs::path zones = write_zones(dir_.path());
    const struct {
        const char* name;
        const char* text;  // null: the hive path is a folder
    } cases[] = {
        {"garbage", "\x01\xff\xfe[[[ not a hive"},
        {"truncated", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\CLSID\\{1111"},
        {"bad_value", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\CLSID]\n\"x\"=dword:zz\n"},
        {"folder", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path registry = dir_ / (std::string("registry_") + c.name);
        fs::create_directories(registry);
        const fs::path hive = registry / "HKEY_CLASSES_ROOT.reg";
        if (c.text)
            std::ofstream(hive, std::ios::binary) << c.text;
        else
            fs::create_directory(hive);
        ScopedEnvironment own("VELKOR_REGISTRY_DIR", registry.c_str());
        const fs::path document = dir_ / (std::string(c.name) + ".mxd");
        const Output output = velkormap({"--new-document", document.string(), zones.string()});
        EXPECT_EQ(output.exit_code, 0) << output.err;
        EXPECT_TRUE(contains(output.err, "WARNING") && contains(output.err, hive.string())) << output.err;
        EXPECT_TRUE(fs::exists(document));
        if (c.text) {
            EXPECT_EQ(file_bytes(hive), c.text);
        } else {
            EXPECT_TRUE(fs::is_directory(hive));
        }
    }
}

// A user's hive with a key nested far deeper than a registry nests keys is
// damage: named, left as it is, and the run ends without a crash.
TEST_F(VelkormapTest, AUsersHiveNestedTooDeeplyIsNamedAndLeftAlone)
{
    const fs::path zones = write_zones(dir_.path());
    const fs::path registry = dir_ / "registry";
    fs::create_directories(registry);
    const fs::path hive = registry / "HKEY_CURRENT_USER.reg";
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 100000; ++i)
        text += "\\k";
    text += "]\n\"x\"=dword:00000001\n";
    std::ofstream(hive, std::ios::binary) << text;
    ScopedEnvironment own("VELKOR_REGISTRY_DIR", registry.c_str());
    const Output output = velkormap({"--screenshot", (dir_ / "deep.png").string(), zones.string()});
    EXPECT_NE(output.exit_code, -1) << "ended by a signal";
    EXPECT_TRUE(contains(output.err, hive.string()) && contains(output.err, "nested more than 512 levels deep"))
        << output.err.substr(0, 2000);
    EXPECT_EQ(file_bytes(hive), text);
}

TEST_F(VelkormapTest, AnOutputThatIsAnInputOrExistsIsRefused)
{
    const fs::path zones = write_zones(dir_.path());
    const fs::path package = write_zones(dir_.path(), "data.gpkg", "GPKG");
    const fs::path geodatabase = write_zones(dir_.path(), "data.gdb", "OpenFileGDB");
    const fs::path document = dir_ / "zones.mxd";
    ASSERT_EQ(velkormap({"--new-document", document.string(), zones.string()}).exit_code, 0);
    const std::string gdb_table = (geodatabase / "a00000001.gdbtable").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--new-document", zones.string(), zones.string()},
        {"--new-document", (dir_ / "zones.dbf").string(), zones.string()},
        {"--new-document", (dir_ / "ZONES.shx").string(), zones.string()},
        {"--new-document", package.string(), (package / "zones").string()},
        {"--new-document", gdb_table, (geodatabase / "zones").string()},
        {"--screenshot", document.string(), document.string()},
        {"--screenshot", (dir_ / "zones.dbf").string(), document.string()},
        {"--screenshot", (geodatabase / "picture.png").string(), (geodatabase / "zones").string()},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        const bool existed = fs::exists(arguments[1]);
        const std::string before = existed ? file_bytes(arguments[1]) : "";
        for (const bool overwrite : {false, true}) {
            auto run = arguments;
            if (overwrite)
                run.insert(run.begin(), "--overwrite");
            const Output output = velkormap(run);
            EXPECT_EQ(output.exit_code, 1) << output.err;
            EXPECT_TRUE(contains(output.err, "is one of the files the run reads")) << output.err;
        }
        EXPECT_EQ(fs::exists(arguments[1]), existed);
        if (existed) {
            EXPECT_EQ(file_bytes(arguments[1]), before);
        }
    }

    // Any other existing file is replaced only when asked.
    const fs::path other = dir_ / "other.mxd";
    std::ofstream(other) << "keep me";
    const Output refused = velkormap({"--new-document", other.string(), zones.string()});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_TRUE(contains(refused.err, "give --overwrite")) << refused.err;
    EXPECT_EQ(file_bytes(other), "keep me");
    // Named without its extension, it is still the file that is saved.
    const Output unnamed = velkormap({"--new-document", (dir_ / "other").string(), zones.string()});
    EXPECT_EQ(unnamed.exit_code, 1);
    EXPECT_TRUE(contains(unnamed.err, "give --overwrite")) << unnamed.err;
    EXPECT_EQ(file_bytes(other), "keep me");
    const Output replaced = velkormap({"--overwrite", "--new-document", other.string(), zones.string()});
    EXPECT_EQ(replaced.exit_code, 0) << replaced.err;
    EXPECT_NE(file_bytes(other), "keep me");
    // Its extension in another case is still the document's: nothing is added.
    const fs::path mixed = dir_ / "mixed.Mxd";
    EXPECT_EQ(velkormap({"--new-document", mixed.string(), zones.string()}).exit_code, 0);
    EXPECT_TRUE(fs::exists(mixed));
    EXPECT_FALSE(fs::exists(dir_ / "mixed.Mxd.mxd"));
}

// What the folder's files hold, by name; links by their target.
std::map<std::string, std::string> folder_contents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_symlink())
            contents[entry.path().string()] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            contents[entry.path().string()] = file_bytes(entry.path());
    }
    return contents;
}

bool is_png(const fs::path& path)
{
    return fs::is_regular_file(fs::symlink_status(path)) && file_bytes(path).starts_with("\x89PNG");
}

// An output that is a link is judged by what it points to and then replaced,
// never written through; a FIFO is replaced too; a file of a dataset or a
// document is never replaced by a run's output, even with --overwrite.
TEST_F(VelkormapTest, AnOutputIsNeverWrittenThroughALinkNorOverADatasetsFile)
{
    fs::create_directories(dir_ / "data");
    const fs::path zones = write_zones(dir_ / "data");
    write_zones(dir_ / "data", "roads.shp");
    const fs::path package = write_zones(dir_ / "data", "other.gpkg", "GPKG");
    std::ofstream(dir_ / "data" / "notes.txt") << "keep me";
    std::ofstream(dir_ / "data" / "kept.lyr") << "a user's layer file";
    // Another writer's log, which holds committed data.
    velkor::test::leave_wal_frames(package);
    const fs::path document = dir_ / "data" / "kept.mxd";
    ASSERT_EQ(velkormap({"--new-document", document.string(), zones.string()}).exit_code, 0);
    fs::create_symlink(dir_ / "data" / "zones.shx", dir_ / "into_input.png");
    fs::create_symlink(dir_ / "data" / "zones.shx", dir_ / "into_input.mxd");
    fs::create_symlink(dir_ / "data" / "notes.txt", dir_ / "elsewhere.png");
    ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0600), 0);
    const auto data_before = folder_contents(dir_ / "data");

    struct output_case {
        const char* option;
        fs::path output;
        const char* refusal;  // null: written
    };
    const output_case cases[] = {
        {"--screenshot", dir_ / "into_input.png", "is one of the files the run reads"},
        {"--new-document", dir_ / "into_input.mxd", "is one of the files the run reads"},
        {"--screenshot", package, "is a GeoPackage"},
        {"--screenshot", dir_ / "data" / "roads.dbf", "is a file of the shapefile \"roads\""},
        {"--screenshot", dir_ / "data" / "ROADS.cpg", "is a file of the shapefile \"roads\""},
        {"--screenshot", document, "is a map document"},
        {"--screenshot", package.string() + "-wal", "is a file of a GeoPackage \"other.gpkg\""},
        {"--screenshot", package.string() + "-shm", "is a file of a GeoPackage \"other.gpkg\""},
        {"--screenshot", package.string() + "-journal", "is a file of a GeoPackage \"other.gpkg\""},
        {"--screenshot", dir_ / "data" / "kept.lyr", "is a layer file"},
        {"--screenshot", dir_ / "elsewhere.png", nullptr},
        {"--screenshot", dir_ / "fifo.png", nullptr},
    };
    for (const output_case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.output.string());
        velkorgp::test::Process program({"--overwrite", c.option, c.output.string(), zones.string()}, dir_.path(), {},
                                        "velkormap", VELKORMAP_PATH);
        const std::optional<Output> ended = program.wait_for(std::chrono::seconds(60));
        ASSERT_TRUE(ended) << "velkormap still runs: " << program.error_text();
        if (c.refusal) {
            EXPECT_EQ(ended->exit_code, 1) << ended->err;
            EXPECT_TRUE(contains(ended->err, c.refusal)) << ended->err;
        } else {
            EXPECT_EQ(ended->exit_code, 0) << ended->err;
            EXPECT_TRUE(is_png(c.output));
        }
    }
    const auto data_after = folder_contents(dir_ / "data");
    EXPECT_EQ(data_after.size(), data_before.size());
    for (const auto& [file, bytes] : data_before)
        EXPECT_TRUE(data_after.contains(file) && data_after.at(file) == bytes) << file;
    EXPECT_TRUE(fs::is_symlink(dir_ / "into_input.png"));
}

// A run that only reads leaves every input as it was, byte for byte: a
// GeoPackage whose contents table holds no extent gets none written.
TEST_F(VelkormapTest, ARunLeavesItsInputsByteForByte)
{
    fs::create_directories(dir_ / "data");
    const fs::path zones = write_zones(dir_ / "data");
    const fs::path package = write_zones(dir_ / "data", "points.gpkg", "GPKG");
    {
        std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(package.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(dataset);
        dataset->ExecuteSQL("UPDATE gpkg_contents SET min_x = NULL, min_y = NULL, max_x = NULL, max_y = NULL", nullptr,
                            nullptr);
    }
    const auto before = folder_contents(dir_ / "data");
    const std::vector<std::vector<std::string>> runs = {
        {"--screenshot", (dir_ / "n.png").string(), (package / "zones").string(), zones.string()},
        {"--new-document", (dir_ / "n.mxd").string(), (package / "zones").string(), zones.string()},
        {"--screenshot", (dir_ / "m.png").string(), (dir_ / "n.mxd").string()},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run[0]);
        const Output output = velkormap(run);
        EXPECT_EQ(output.exit_code, 0) << output.err;
        EXPECT_TRUE(fs::exists(run[1]));
        const auto after = folder_contents(dir_ / "data");
        EXPECT_EQ(after.size(), before.size());
        for (const auto& [file, bytes] : before)
            EXPECT_TRUE(after.contains(file) && after.at(file) == bytes) << file;
    }
}

TEST_F(VelkormapTest, AScreenshotNamesItsBrokenLayersAndFailsWhenNothingDraws)
{
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    const fs::path first = write_zones(dir_ / "a");
    const fs::path second = write_zones(dir_ / "b", "parcels.shp");
    const fs::path document = dir_ / "two.mxd";
    ASSERT_EQ(velkormap({"--new-document", document.string(), first.string(), second.string()}).exit_code, 0);

    fs::remove_all(dir_ / "a");
    const Output one_broken = velkormap({"--screenshot", (dir_ / "one.png").string(), document.string()});
    EXPECT_EQ(one_broken.exit_code, 0) << one_broken.err;
    EXPECT_TRUE(contains(one_broken.err, "the layer \"zones\" could not be opened")) << one_broken.err;
    EXPECT_FALSE(contains(one_broken.err, "\"parcels\"")) << one_broken.err;
    EXPECT_TRUE(fs::exists(dir_ / "one.png"));

    fs::remove_all(dir_ / "b");
    const Output none = velkormap({"--screenshot", (dir_ / "none.png").string(), document.string()});
    EXPECT_EQ(none.exit_code, 1) << none.err;
    EXPECT_TRUE(contains(none.err, "\"zones\"") && contains(none.err, "\"parcels\"")) << none.err;
    EXPECT_TRUE(contains(none.err, "nothing could be drawn")) << none.err;
    EXPECT_FALSE(fs::exists(dir_ / "none.png"));
}

// The darkest value of the picture's first band; 255 for a blank picture.
double darkest(const fs::path& png)
{
    std::unique_ptr<GDALDataset> picture(GDALDataset::Open(png.c_str(), GDAL_OF_RASTER));
    if (!picture)
        return -1;
    double range[2] = {0, 0};
    picture->GetRasterBand(1)->ComputeRasterMinMax(FALSE, range);
    return range[0];
}

// A layer whose definition query never ends, makes a value beyond the bound
// of its size or runs longer than a query may (here lowered, its rows
// together), is named on stderr with the bound it met and fails the run;
// the layers beside it are still drawn.
TEST_F(VelkormapTest, AScreenshotDrawsTheOtherLayersAndFailsWhenALayersQueryFails)
{
    fs::create_directories(dir_ / "a");
    const fs::path parcels = write_zones(dir_ / "a", "parcels.shp");
    const fs::path gpkg = write_zones(dir_.path(), "data.gpkg", "GPKG");
    const fs::path document = dir_ / "query.mxd";
    ASSERT_EQ(velkormap({"--new-document", document.string(), parcels.string(), (gpkg / "zones").string()}).exit_code,
              0);
    std::string text;
    {
        std::ifstream in(document);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string name = "\"name\": \"zones\"";
    const auto at = text.find(name);
    ASSERT_NE(at, std::string::npos) << text;
    const struct {
        const char* query;
        const char* bound;
        // The time a query may run: short where it is the bound under test,
        // out of reach otherwise, so that a busy machine cannot trip it first.
        const char* seconds;
    } cases[] = {
        {"fid IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c WHERE x < 0)",
         "needs more work than a where clause may do", "1000000"},
        {"fid IN (SELECT length(randomblob(300000000)))", "larger than the 256 MiB a where clause may handle",
         "1000000"},
        {"length(printf('%.*c', 1000000000, 'x')) > 0", "ran longer than the 0.05 s a where clause may run", "0.05"},
        {"length(printf('%.*c', 1000000000, 'x')) > 0", "larger than the 256 MiB a where clause may handle",
         "1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const ScopedEnvironment query_time("VELKOR_QUERY_SECONDS", c.seconds);
        std::string with_query = text;
        with_query.insert(at + name.size(), std::string(", \"definition_expression\": \"") + c.query + "\"");
        std::ofstream(document, std::ios::trunc) << with_query;

        const fs::path picture = dir_ / "query.png";
        fs::remove(picture);
        const Output drawn = velkormap({"--screenshot", picture.string(), document.string()});
        EXPECT_EQ(drawn.exit_code, 1) << drawn.err;
        EXPECT_TRUE(contains(drawn.err, "the layer \"zones\" could not be drawn")) << drawn.err;
        EXPECT_TRUE(contains(drawn.err, c.bound)) << drawn.err;
        EXPECT_FALSE(contains(drawn.err, "\"parcels\"")) << drawn.err;
        ASSERT_TRUE(fs::exists(picture));
        EXPECT_LT(darkest(picture), 200) << "the parcels are not in the picture";
    }
}

// A GeoPackage without a stored extent whose rows hold points no map can
// show (x = 1e308, an infinite x): the extent comes from the other points,
// and the picture shows them.
TEST_F(VelkormapTest, AScreenshotOfPointsBeyondAnyMapShowsTheOthers)
{
    const fs::path points = velkor::test::write_unmappable_points(dir_ / "far.gpkg");
    const fs::path picture = dir_ / "far.png";
    const Output drawn = velkormap({"--screenshot", picture.string(), "--size", "300x200", points.string()});
    EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
    EXPECT_FALSE(contains(drawn.err, "terminate")) << drawn.err;
    ASSERT_TRUE(fs::exists(picture)) << drawn.err;
    EXPECT_LT(darkest(picture), 200) << "the points are not in the picture";
}

// A layer file of 1,000 layers of the corpus counties, as a user makes one
// to compare renderings, drawn under `ulimit -n 1024`: the layers share one
// open dataset and the picture is drawn. Under a limit too low for even one,
// the run fails naming "too many open files". Only every
// hundredth layer is visible: each one opens its data all the same.
TEST_F(VelkormapTest, AThousandLayersOfOneShapefileShareItsOpenFiles)
{
    VELKOR_REQUIRE_CORPUS();
    const fs::path data = dir_ / "data";
    velkor::test::copy_corpus_layer(velkor::test::CorpusStore::shapefile, "counties", data);
    std::string layers;
    for (int i = 0; i < 1000; ++i) {
        layers += std::string(i ? ",\n" : "") + R"({"class": "{E663A651-8AAD-11D0-BEC7-00805F7C4268}", "name": "counties )" +
            std::to_string(i + 1) + R"(", "visible": )" + (i % 100 == 0 ? "true" : "false") +
            R"(, "source": {"workspace_factory": "{A06ADB96-D95C-11D1-AA81-00C04FA33A15}", "workspace": "data", )"
            R"("workspace_absolute": ")" + data.string() + R"(", "dataset": "counties", "dataset_type": 5}, )"
            R"("selectable": true, "display_annotation": false, "renderer": {"class": "{F3435801-5779-11D0-98BF-00805F7CED21}", )"
            R"("entry": {"symbol": {"class": "{7914E603-C892-11D0-8BB6-080009EE4E41}", "color": {"rgb": [78, 121, 167], )"
            R"("transparency": 255}, "style": 0, "outline": {"class": "{BA2C987C-6F02-4653-B145-C0D30023241C}", )"
            R"("color": {"rgb": [0, 0, 0], "transparency": 255}, "width": 1, "style": 0}}}}})";
    }
    const fs::path layer_file = dir_ / "thousand.lyr";
    std::ofstream(layer_file) << R"({"format": "velkor layer file", "version": 1, "layer": {"class": )"
                                 R"("{EDAD6647-1810-11D1-86AE-0000F8751720}", "name": "thousand", "visible": true, )"
                                 R"("expanded": true, "layers": [)"
                              << layers << "]}}\n";
    // The limit set by the shell the program starts from.
    const auto under_limit = [&](int limit, const fs::path& picture) {
        return velkorgp::test::run({"-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\" \"$@\"", VELKORMAP_PATH,
                                    "--screenshot", picture.string(), "--size", "400x300", layer_file.string()},
                                   dir_.path(), {}, "/bin/sh");
    };

    const Output drawn = under_limit(1024, dir_ / "thousand.png");
    EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
    EXPECT_FALSE(contains(drawn.err, "ERROR")) << drawn.err.substr(0, 2000);
    ASSERT_TRUE(fs::exists(dir_ / "thousand.png"));
    EXPECT_LT(darkest(dir_ / "thousand.png"), 200) << "the counties are not in the picture";

    // The sanitizers' runtime needs descriptors of its own for its checks
    // (a pipe to test memory), and reports a fault where it finds none.
    if (velkor::test::sanitized_build)
        return;
    const Output refused = under_limit(10, dir_ / "none.png");
    EXPECT_EQ(refused.exit_code, 1) << refused.err;
    // strerror's words or ours, whichever open met the limit first.
    EXPECT_TRUE(contains(refused.err, "oo many open files")) << refused.err.substr(0, 2000);
    EXPECT_FALSE(fs::exists(dir_ / "none.png"));
}

// Another program's writer was killed with its last writes in the -wal (its
// -shm kept or lost): a screenshot and a new document read the GeoPackage
// and leave every one of its files as it was, the log unfolded.
TEST_F(VelkormapTest, ARunThatReadsAGeoPackageLeavesItsLogAndJournalAsTheyWere)
{
    const struct {
        const char* left;
        void (*leave)(const fs::path&);
        bool shm_lost;
        std::size_t files;
    } cases[] = {
        {"a -wal and its -shm", velkor::test::leave_wal_frames, false, 3},
        {"a -wal without its -shm", velkor::test::leave_wal_frames, true, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const fs::path folder = dir_ / std::to_string(++n);
        fs::create_directory(folder);
        const fs::path gpkg = write_zones(folder, "data.gpkg", "GPKG");
        c.leave(gpkg);
        if (c.shm_lost)
            fs::remove(gpkg.string() + "-shm");
        const auto left = velkor::test::geopackage_files(gpkg);
        ASSERT_EQ(left.size(), c.files);
        const fs::path picture = folder / "wal.png";
        const Output drawn = velkormap({"--screenshot", picture.string(), (gpkg / "zones").string()});
        EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
        EXPECT_LT(darkest(picture), 200) << "the zones are not in the picture";
        EXPECT_EQ(velkor::test::geopackage_files(gpkg), left);
        const Output documented =
            velkormap({"--new-document", (folder / "wal.mxd").string(), (gpkg / "zones").string()});
        EXPECT_EQ(documented.exit_code, 0) << documented.err;
        EXPECT_EQ(velkor::test::geopackage_files(gpkg), left);
    }
}

// The test extension that acts as a user of the window, registered as an
// extension for velkormap to load.
void register_desktop_driver()
{
    const std::wstring clsid = L"{5E1A7C3B-2D4F-4B6A-9C8E-1F2A3B4C5D6E}";
    win::registry_key::create(HKEY_CLASSES_ROOT, L"CLSID\\" + clsid + L"\\InprocServer32")
        .set_string(L"", fs::path(VELKOR_TEST_DESKTOP_DRIVER_PATH).wstring());
    win::registry_key::create(HKEY_CLASSES_ROOT,
                              L"CLSID\\" + clsid + L"\\Implemented Categories\\{B56A7C45-83D4-11D2-A2E9-080009B6F22B}");
}

// File > Exit while a window of an extension is open (it has no owner, as
// the Identify, report and catalog windows have none) closes it too, and
// the program ends. The test extension opens the window and chooses Exit.
TEST_F(VelkormapTest, ExitWithAnExtensionsWindowOpenEndsTheProgram)
{
    register_desktop_driver();
    velkorgp::test::Process program({}, dir_.path(), {}, "velkormap", VELKORMAP_PATH);
    const std::optional<Output> ended = program.wait_for(std::chrono::seconds(60));
    ASSERT_TRUE(ended) << "velkormap still runs after Exit: " << program.error_text();
    EXPECT_EQ(ended->exit_code, 0) << ended->err;
}

// An exception that an extension's handler lets reach the event loop, of
// any kind, is shown in a message box naming it, and the program goes on
// to its normal end.
TEST_F(VelkormapTest, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn)
{
    register_desktop_driver();
    const struct {
        const char* kind;
        const char* shown;
    } cases[] = {
        {"logic", "failed: the driver's step went wrong"},
        {"com", "failed: The driver's step went wrong."},
        {"other", "failed: an error of unknown kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        velkorgp::test::Process program({}, dir_.path(), {}, std::string("velkormap_") + c.kind, VELKORMAP_PATH,
                                        {std::string("VELKOR_TEST_DRIVER_FAILS=") + c.kind});
        const std::optional<Output> ended = program.wait_for(std::chrono::seconds(60));
        ASSERT_TRUE(ended) << "velkormap still runs: " << program.error_text();
        EXPECT_EQ(ended->exit_code, 0) << ended->err;
        EXPECT_TRUE(contains(ended->out, std::string("message box: An operation ") + c.shown)) << ended->out
                                                                                               << ended->err;
    }
}

TEST_F(VelkormapTest, WithoutADisplayTheWindowDoesNotStart)
{
    ScopedEnvironment platform("QT_QPA_PLATFORM", nullptr);
    ScopedEnvironment x11("DISPLAY", nullptr);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    const Output output = velkormap({});
    EXPECT_EQ(output.exit_code, 2);
    EXPECT_NE(output.err.find("needs a display"), std::string::npos) << output.err;
}

}  // namespace
}  // namespace velkormap::test
