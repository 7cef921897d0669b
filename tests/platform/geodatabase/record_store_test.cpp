// The one store of the records runs keep: a record never takes the name of
// another, and the rule of what a start may act on is the same for all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/geodatabase/safety/record_store.h"
#include "platform/geodatabase/safety/run_id.h"
#include "tests/support/rename_shim.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::RenameShim;

std::string text_of(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Another run's record takes the name a new record's draft is about to
// take: the other record stays as it was, and the new one takes a name of
// its own.
TEST(RecordStore, ANewRecordNeverTakesTheNameOfAnother)
{
    velkor::test::TempDir dir;
    const velkor::test::ScopedEnv registry("VELKOR_REGISTRY_DIR", (dir / "registry").string());
    const RecordStore store("replacements", {".replacement"}, 64 * 1024);
    fs::create_directories(store.folder());
    fs::path other;
    RenameShim::watch({store.folder()});
    RenameShim::before_call(1, [&] {
        for (const auto& entry : fs::directory_iterator(store.folder()))
            if (entry.path().extension() == ".draft")
                other = fs::path(entry.path()).replace_extension(".replacement");
        std::ofstream(other) << "another run's\nend\n";
    });

    const NewRecord made = store.make(".replacement", "this run's\nend\n");
    RenameShim::reset();

    ASSERT_GE(made.descriptor, 0) << made.error;
    ::close(made.descriptor);
    ASSERT_FALSE(other.empty());
    EXPECT_NE(made.path, other);
    EXPECT_EQ(text_of(other), "another run's\nend\n");
    EXPECT_EQ(text_of(made.path), "this run's\nend\n");
    std::size_t drafts = 0;
    for (const auto& entry : fs::directory_iterator(store.folder()))
        drafts += entry.path().extension() == ".draft" ? 1 : 0;
    EXPECT_EQ(drafts, 0u);
}

TEST(RecordStore, OnlyANameThatEndsWithTheRecordsRunIdIsTheRuns)
{
    const std::string run = new_run_id();
    struct Case {
        std::string name;
        std::string run;
        std::string ending;
        bool owned;
    } cases[] = {
        {"roads_unfinished_" + run, run, "", true},
        {"vks" + run + ".tmp", run, ".tmp", true},
        {"vks" + run + ".tmp", run, "", false},
        {"notes.tmp", run, ".tmp", false},
        {"roads_unfinished", run, "", false},
        {"roads_old_0123456789abcdef", run, "", false},
        // No run id at all proves nothing, whatever the name holds.
        {"roads_old1", "1", "", false},
        {"roads_", "", "", false},
        {"keepme.tmp", "keepme", ".tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(carries_run_id(c.name, c.run, c.ending), c.owned) << c.name << " " << c.run;
}

}  // namespace
}  // namespace gdb::test
