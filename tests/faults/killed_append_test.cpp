// An append into a shapefile killed after it wrote its rows: the next start
// cuts the files back to what they were, byte for byte, unless the append
// had kept its rows.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/geodatabase/safety/append_undo.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/faults/fault_fixture.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/ogrinfo.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::ogrinfo_feature_counts;

class KilledAppend : public FaultTest {
protected:
    fs::path data() const { return dir_ / "data"; }

    void SetUp() override
    {
        fs::create_directories(data());
        gp::test::write_layer(data(), {"roads.shp",
                                       wkbPoint,
                                       {{"label", OFTString}},
                                       {{"POINT (1 1)", "a"}, {"POINT (2 2)", "b"}, {"POINT (3 3)", "c"}},
                                       4326});
    }

    // In a child: an append of `rows` roads, kept or not, then a kill.
    Finished append_then_kill(int rows, bool kept)
    {
        return Child::function(
                   [&] {
                       IWorkspacePtr workspace =
                           gdb::new_shapefile_workspace_factory()->OpenFromFile(data().wstring());
                       IFeatureClassPtr roads = IFeatureWorkspacePtr(workspace)->OpenFeatureClass(L"roads");
                       gdb::AppendUndo undo{ITablePtr(roads)};
                       IFeatureCursorPtr cursor = roads->Insert(true);
                       IFeatureBufferPtr buffer = roads->CreateFeatureBuffer();
                       buffer->put_Value(roads->FindField(L"label"), VARIANT(std::wstring(L"new")));
                       for (int i = 0; i < rows; ++i)
                           cursor->InsertFeature(buffer);
                       // Unflushed, the rows are in the files but not yet in
                       // their headers, as in the middle of a long append.
                       if (kept) {
                           cursor->Flush();
                           undo.keep();
                       }
                       ::raise(SIGKILL);
                       return 0;
                   },
                   {})
            .wait();
    }
};

TEST_F(KilledAppend, TheNextStartCutsTheFilesBackUnlessTheRowsWereKept)
{
    register_tools();
    const auto before = folder_bytes(data());
    const auto dbf_size = fs::file_size(data() / "roads.dbf");
    const struct {
        const char* name;
        bool kept;
        bool map_starts;
    } cases[] = {{"killed_then_velkorgp", false, false}, {"killed_then_velkormap", false, true},
                 {"kept_then_killed", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished killed = append_then_kill(2000, c.kept);
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        // The rows reached the files, past their old ends.
        ASSERT_GT(fs::file_size(data() / "roads.dbf"), dbf_size);
        const Finished started = c.map_starts ? velkormap({"--screenshot", (logs() / "roads.png").string(),
                                                           (data() / "roads.shp").string()})
                                              : velkorgp({"list"});
        EXPECT_EQ(started.exit_code, 0) << started.err;
        EXPECT_TRUE(!fs::exists(registry() / "appends") || fs::is_empty(registry() / "appends"));
        if (c.kept) {
            EXPECT_EQ(ogrinfo_feature_counts(data()), (std::map<std::string, long long>{{"roads", 2003}}));
            continue;
        }
        EXPECT_NE(started.err.find("were taken out again"), std::string::npos) << started.err;
        EXPECT_TRUE(folder_bytes(data()) == before);
        EXPECT_EQ(ogrinfo_feature_counts(data()), (std::map<std::string, long long>{{"roads", 3}}));
    }
}

// One process makes a shapefile, then appends to it and is killed: the
// append's rows reach the files at once, as in a shapefile made before, and
// the next start cuts it back to what the making left.
TEST_F(KilledAppend, AnAppendIntoAShapefileTheSameRunMadeIsCutBackWhole)
{
    register_tools();
    const fs::path made = dir_ / "made";
    const Finished killed = Child::function(
                                [&] {
                                    IWorkspacePtr workspace =
                                        gdb::new_shapefile_workspace_factory()->OpenFromFile(data().wstring());
                                    IFeatureClassPtr fresh = gdb::test::create_feature_class(
                                        IFeatureWorkspacePtr(workspace), L"fresh", esriGeometryPoint);
                                    IFeatureBufferPtr buffer = fresh->CreateFeatureBuffer();
                                    buffer->putref_Shape(velkor::test::from_wkt("POINT (1 1)"));
                                    {
                                        IFeatureCursorPtr making = fresh->Insert(true);
                                        for (int i = 0; i < 3; ++i)
                                            making->InsertFeature(buffer);
                                        making->Flush();
                                    }
                                    gdb::AppendUndo undo{ITablePtr(fresh)};
                                    // What the making left, before the append writes.
                                    fs::create_directories(made);
                                    for (const char* extension : {".shp", ".shx", ".dbf"})
                                        fs::copy_file(data() / ("fresh" + std::string(extension)),
                                                      made / ("fresh" + std::string(extension)));
                                    IFeatureCursorPtr cursor = fresh->Insert(true);
                                    for (int i = 0; i < 2000; ++i)
                                        cursor->InsertFeature(buffer);
                                    ::raise(SIGKILL);
                                    return 0;
                                },
                                {})
                                .wait();
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    // The index (.shx) is written with the headers.
    for (const char* extension : {".shp", ".dbf"}) {
        const std::string file = "fresh" + std::string(extension);
        EXPECT_GT(fs::file_size(data() / file), fs::file_size(made / file)) << file << ": the rows were held back";
    }
    const Finished started = velkorgp({"list"});
    EXPECT_EQ(started.exit_code, 0) << started.err;
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
        const std::string file = "fresh" + std::string(extension);
        EXPECT_EQ(file_bytes(data() / file), file_bytes(made / file)) << file;
    }
    EXPECT_EQ(ogrinfo_feature_counts(data())["fresh"], 3);
}

}  // namespace
}  // namespace faults::test
