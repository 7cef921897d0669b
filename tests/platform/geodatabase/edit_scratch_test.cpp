// The scratch folders of shapefile edit sessions: a start removes those of
// sessions that ended, also when a kill cut their clean-up short, and keeps
// those of live sessions; other programs learn which shapefiles a live
// session changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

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
    // As a kill leaves a session: its lock file no longer held, or its
    // clean-up cut short with the ended mark (which goes last) and copies
    // still there.
    const struct {
        const char* name;
        std::vector<const char*> left;
    } ended[] = {{"velkor-edit-killed", {".session", "roads.dbf"}},
                 {"velkor-edit-marked", {".session-ended", "roads.dbf"}}};
    for (const auto& c : ended) {
        fs::create_directory(dir.path() / c.name);
        for (const char* file : c.left)
            touch(dir.path() / c.name / file);
    }
    // A session being made holds only its making file.
    fs::create_directory(dir.path() / "velkor-edit-making");
    touch(dir.path() / "velkor-edit-making" / ".session-making");
    // A folder of the user's under a session's name, without a session's
    // mark: only its name is like a session's.
    fs::create_directory(dir.path() / "velkor-edit-notes");
    touch(dir.path() / "velkor-edit-notes" / "roads.dbf");

    remove_dead_edit_scratch();
    for (const auto& c : ended)
        EXPECT_FALSE(fs::exists(dir.path() / c.name)) << c.name;
    EXPECT_TRUE(fs::exists(live.folder() / "roads.shp"));
    EXPECT_TRUE(fs::exists(dir.path() / "velkor-edit-making"));
    EXPECT_TRUE(fs::exists(dir.path() / "velkor-edit-notes" / "roads.dbf"));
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
