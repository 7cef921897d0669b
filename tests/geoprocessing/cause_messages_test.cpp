// A failure names its cause: a read-only geodatabase as read-only, a
// damaged GeoPackage as damaged, without a code's text before the reason;
// an input field in the way of the output's shape field is left out with a
// warning instead of failing the run.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/read_only_folder.h"
#include "tests/geoprocessing/tool_fixture.h"
#include "tests/support/corpus.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;

const char* const square = "POLYGON ((0 0,0 10,10 10,10 0,0 0))";

class CauseMessages : public ToolFixture {
protected:
    std::wstring at(const std::string& relative) { return path(std::wstring(relative.begin(), relative.end())); }

    RunResult lines_of(const std::string& input, const std::string& output, bool overwrite = false)
    {
        return run_tool(L"Polygons2Polylines", {{L"in_features", at(input)}, {L"out_feature_class", at(output)}},
                        overwrite);
    }
};

TEST_F(CauseMessages, AReplaceInAReadOnlyGeodatabaseSaysItIsReadOnlyAsANewOutputDoes)
{
    write_layer(dir_.path(), {"in.gpkg/squares", wkbPolygon, {}, {{square}}});
    write_layer(dir_.path(), {"ro.gdb/out", wkbLineString, {}, {{"LINESTRING (0 0,1 1)"}}});
    ReadOnlyFolder read_only(dir_.path() / "ro.gdb");
    for (const char* output : {"ro.gdb/out", "ro.gdb/fresh"}) {
        SCOPED_TRACE(output);
        RunResult run;
        {
            UnprivilegedFileAccess as_user;
            ASSERT_TRUE(as_user.active());
            run = lines_of("in.gpkg/squares", output, true);
        }
        EXPECT_FALSE(run.succeeded);
        // Named as the folder that cannot be written, not as a lock.
        EXPECT_TRUE(run.has_error(L"The folder '" + at("ro.gdb") + L"' c")) << run;
        EXPECT_FALSE(run.has_error(L"locked")) << run;
    }
    EXPECT_EQ(read_layer(dir_.path(), "ro.gdb/out").features.size(), 1u);
}

TEST_F(CauseMessages, AnInPlaceToolOnAShapefileInAReadOnlyFolderSaysTheFolderIsReadOnly)
{
    VELKOR_REQUIRE_CORPUS();
    const fs::path states = velkor::test::copy_corpus_layer(velkor::test::CorpusStore::shapefile, "states",
                                                            dir_.path() / "ro");
    const auto before = fs::file_size(fs::path(states).replace_extension(".dbf"));
    ReadOnlyFolder read_only(dir_.path() / "ro");
    RunResult run;
    {
        UnprivilegedFileAccess as_user;
        ASSERT_TRUE(as_user.active());
        run = run_tool(L"CalculateArea", {{L"in_features", states.wstring()}, {L"out_field", L"AREA_KM2"}});
    }
    EXPECT_FALSE(run.succeeded);
    EXPECT_TRUE(run.has_error(L"'" + at("ro") + L"' is read-only")) << run;
    EXPECT_EQ(fs::file_size(fs::path(states).replace_extension(".dbf")), before);
}

TEST_F(CauseMessages, ANameTheGeoPackageListsWithoutATableIsRefusedAsDamageWithoutACodeText)
{
    write_layer(dir_.path(), {"in.gpkg/squares", wkbPolygon, {}, {{square}}});
    write_layer(dir_.path(), {"out.gpkg/other", wkbPolygon, {}, {{square}}});
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_.path() / "out.gpkg").c_str(), &db), SQLITE_OK);
        const int listed = sqlite3_exec(
            db, "INSERT INTO gpkg_contents (table_name, data_type, identifier) VALUES ('ghost', 'features', 'ghost')",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(listed, SQLITE_OK);
    }
    const RunResult run = lines_of("in.gpkg/squares", "out.gpkg/ghost");
    EXPECT_FALSE(run.succeeded);
    EXPECT_TRUE(run.has_error(L"its list of contents (gpkg_contents) already names 'ghost'")) << run;
    EXPECT_FALSE(run.has_error(L"UNIQUE")) << run;
    EXPECT_FALSE(run.has_error(L"Unspecified error")) << run;
}

TEST_F(CauseMessages, AnInputFieldNamedShapeIsLeftOutWithAWarning)
{
    write_layer(dir_.path(),
                {"in.gpkg/squares", wkbPolygon, {{"Shape", OFTString}, {"num", OFTInteger}}, {{square, "x", "7"}}});
    write_layer(dir_.path(), {"out.gpkg/seed", wkbPoint, {}, {{"POINT (0 0)"}}});
    const RunResult run = lines_of("in.gpkg/squares", "out.gpkg/lines");
    ASSERT_TRUE(run.succeeded) << run;
    EXPECT_TRUE(run.has_warning(L"1 field(s) of the input were left out, as the output keeps their names for its own: "
                                L"Shape"))
        << run;
    const LayerContents out = read_layer(dir_.path(), "out.gpkg/lines");
    ASSERT_EQ(out.features.size(), 1u);
    EXPECT_EQ(out.features[0].values.at("num"), "7");
}

}  // namespace
}  // namespace gp::test
