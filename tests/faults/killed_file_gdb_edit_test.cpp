// An edit of a file geodatabase class killed mid-way: `velkorgp list`
// settles it as the geodatabase's next opening would, so that another
// program reading the class then reads the old rows, all of them, and not
// the edit's interim state.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/ogrinfo.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::ogrinfo;

// A child process edits a 40-point class and kills itself with the edit operation still open,
// while the parent compares ogrinfo's full listing from before the edit with the one after
// `velkorgp list`. Both edits run in turn on the same geodatabase, so the second starts from what
// the first one's recovery left.
class KilledFileGdbEdit : public FaultTest {
protected:
    fs::path gdb() const { return dir_ / "store.gdb"; }

    void SetUp() override
    {
        gp::test::create_container(dir_.path(), "store.gdb");
        std::vector<std::vector<std::string>> rows;
        // Row 7, for instance, is POINT (7 1) with id 7: each row differs, so a lost or altered
        // one shows in the listing.
        for (int i = 0; i < 40; ++i)
            rows.push_back({"POINT (" + std::to_string(i) + " 1)", std::to_string(i)});
        gp::test::write_layer(dir_.path(), {"store.gdb/roads", wkbPoint, {{"id", OFTInteger}}, rows, 4326});
    }

    // In a child: the edit `change` on the class, its rows flushed, then a kill.
    Finished edit_then_kill(const std::function<void(IFeatureClass*)>& change)
    {
        return Child::function(
                   [&] {
                       IWorkspacePtr workspace = gdb::new_file_gdb_workspace_factory()->OpenFromFile(gdb().wstring());
                       IFeatureClassPtr roads = IFeatureWorkspacePtr(workspace)->OpenFeatureClass(L"roads");
                       IWorkspaceEditPtr edit(workspace);
                       edit->StartEditing(false);
                       edit->StartEditOperation();
                       // Neither StopEditOperation nor StopEditing follows, so the kill finds the
                       // edit unfinished.
                       change(roads);
                       ::raise(SIGKILL);
                       // Not reached after the kill; it gives the lambda its int result.
                       return 0;
                   },
                   {})
            .wait();
    }
};

void append_rows(IFeatureClass* roads)
{
    IFeatureCursorPtr cursor = roads->Insert(true);
    IFeatureBufferPtr buffer = roads->CreateFeatureBuffer();
    // Ids 1000 to 2999 stay clear of the fixture's 0 to 39, so a leftover row is easy to tell.
    for (std::int32_t id = 1000; id < 3000; ++id) {
        buffer->put_Value(roads->FindField(L"id"), VARIANT(id));
        cursor->InsertFeature(buffer);
    }
    // Rows still buffered in memory would die with the child and leave nothing to undo.
    cursor->Flush();
}

void delete_rows(IFeatureClass* roads)
{
    // Object ids start at 1 here, so these are the rows whose `id` field is 0 to 9.
    for (long id = 1; id <= 10; ++id)
        roads->GetFeature(id)->Delete();
}

TEST_F(KilledFileGdbEdit, VelkorgpListLeavesOtherProgramsTheOldRows)
{
    register_tools();
    const std::string before = ogrinfo(gdb(), "-al");
    // Without this, two equally failed listings would compare equal below.
    ASSERT_NE(before.find("Feature Count: 40"), std::string::npos) << before;
    const struct {
        const char* name;
        void (*change)(IFeatureClass*);
    } cases[] = {{"append", append_rows}, {"delete", delete_rows}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished killed = edit_then_kill(c.change);
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        ASSERT_TRUE(fs::exists(gdb() / ".ogrtransaction_backup")) << "the edit had not begun writing";
        const Finished started = velkorgp({"list"});
        EXPECT_EQ(started.exit_code, 0) << started.err;
        EXPECT_NE(started.err.find("restored to their state from before it"), std::string::npos) << started.err;
        EXPECT_EQ(ogrinfo(gdb(), "-al"), before);
        EXPECT_FALSE(fs::exists(gdb() / ".ogrtransaction_backup"));
        // is_empty throws on a missing path, hence the exists test first.
        EXPECT_TRUE(!fs::exists(registry() / "writes") || fs::is_empty(registry() / "writes"));
    }
}

}  // namespace
}  // namespace faults::test
