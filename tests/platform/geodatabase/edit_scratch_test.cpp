// The scratch folders of shapefile edit sessions: a start removes those of
// sessions that ended, also when a kill cut their clean-up short, and keeps
// those of live sessions; other programs learn which shapefiles a live
// session changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "tests/support/scoped_tmpdir.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file)
{
    std::ofstream(file) << "x";
}

TEST(EditScratch, AStartRemovesTheFoldersOfEndedSessionsAndKeepsTheLiveOnes)
{
    velkor::test::TempDir dir;
    const velkor::test::ScopedTmpdir temporary(dir.path());
    const EditScratch live;
    touch(live.folder() / "roads.shp");
    // As a kill during a session's clean-up leaves it: its lock file gone
    // first, or marked ended, copies still there.
    const struct {
        const char* name;
        const char* left;
    } ended[] = {{"velkor-edit-copies", "roads.dbf"}, {"velkor-edit-marked", ".session-ended"}};
    for (const auto& c : ended) {
        fs::create_directory(dir.path() / c.name);
        touch(dir.path() / c.name / c.left);
    }
    // A session being made holds only its making file.
    fs::create_directory(dir.path() / "velkor-edit-making");
    touch(dir.path() / "velkor-edit-making" / ".session-making");

    remove_dead_edit_scratch();
    for (const auto& c : ended)
        EXPECT_FALSE(fs::exists(dir.path() / c.name)) << c.name;
    EXPECT_TRUE(fs::exists(live.folder() / "roads.shp"));
    EXPECT_TRUE(fs::exists(dir.path() / "velkor-edit-making"));
}

TEST(EditScratch, ALiveSessionsChangedShapefilesAreKnownToOthersUntilItEnds)
{
    velkor::test::TempDir dir;
    const velkor::test::ScopedTmpdir temporary(dir.path());
    const fs::path data = dir.path() / "data";
    std::optional<EditScratch> session(std::in_place);
    session->note_original(data, L"Roads");
    EXPECT_TRUE(edited_in_live_session(data, L"roads"));
    EXPECT_FALSE(edited_in_live_session(data, L"rivers"));
    EXPECT_FALSE(edited_in_live_session(dir.path() / "other", L"roads"));
    session.reset();
    EXPECT_FALSE(edited_in_live_session(data, L"roads"));
}

}  // namespace
}  // namespace gdb::test
