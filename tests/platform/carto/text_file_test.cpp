// A document's new text is written beside it and takes its name once whole:
// a save killed before that leaves the document as it was, and the next
// start removes the new file.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "platform/carto/text_file.h"
#include "platform/geodatabase/safety/write_record.h"
#include "tests/faults/faulty_child.h"
#include "tests/support/rename_shim.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace carto::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::RenameShim;

TEST(TextFile, ASaveKilledBeforeItsRenameLeavesNothingAfterTheNextStart)
{
    velkor::test::TempDir dir;
    const velkor::test::ScopedEnv registry("VELKOR_REGISTRY_DIR", (dir / "registry").string());
    fs::create_directories(dir / "maps");
    const fs::path document = dir / "maps" / "survey.mxd";
    write_text_file(document, "old", L"map document");
    const auto before = faults::test::folder_bytes(dir / "maps");

    auto child = faults::test::Child::function(
        [&] {
            RenameShim::watch({dir / "maps"}, RenameShim::Counted::renames);
            RenameShim::kill_before_call(1);
            write_text_file(document, "new", L"map document");
            return 0;
        },
        {});
    ASSERT_EQ(child.wait().signal, SIGKILL);
    ASSERT_NE(faults::test::folder_bytes(dir / "maps"), before);

    const std::vector<std::wstring> notes = gdb::finish_interrupted_writes();

    EXPECT_EQ(faults::test::folder_bytes(dir / "maps"), before);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir / "registry" / "writes"));
}

}  // namespace
}  // namespace carto::test
