#include "tests/explorer/shared_slices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {
namespace {

namespace fs = std::filesystem;

// Parts running side by side make each slice once and all read every one.
TEST(SharedSlices, EachSliceIsMadeOnceAndEveryPartReadsThemAll)
{
    TempDir dir;
    constexpr int parts = 4;
    std::atomic<int> made{0};
    std::vector<std::vector<std::string>> read(parts);
    std::vector<std::thread> running;
    for (int part = 0; part < parts; ++part)
        running.emplace_back([&, part] {
            read[static_cast<std::size_t>(part)] = shared_slices(dir.path(), parts, part, [&](int slice) {
                ++made;
                return "slice " + std::to_string(slice) + "\n";
            });
        });
    for (auto& part : running)
        part.join();
    EXPECT_EQ(made, parts);
    for (const auto& texts : read)
        EXPECT_EQ(texts, (std::vector<std::string>{"slice 0\n", "slice 1\n", "slice 2\n", "slice 3\n"}));
}

// A slice done is read; one whose maker ended before it was done (its lock
// file left, no text, or only a draft of it) is made again.
TEST(SharedSlices, ASliceLeftUndoneIsMadeAgain)
{
    TempDir dir;
    std::ofstream(dir.path() / "slice0.done") << "kept";
    std::ofstream(dir.path() / "slice1.lock");
    std::ofstream(dir.path() / "slice2.done.draft") << "cut sh";
    std::vector<int> made;
    const auto texts = shared_slices(dir.path(), 3, 2, [&](int slice) {
        made.push_back(slice);
        return "new " + std::to_string(slice);
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"kept", "new 1", "new 2"}));
    EXPECT_EQ(made, (std::vector<int>{2, 1}));
}

// The folder is one of this run's; another run's that has ended goes, and
// nothing is shared without the setting.
TEST(SharedSlices, AFolderIsOneRunsAndEndedRunsFoldersGo)
{
    TempDir dir;
    {
        const ScopedEnv none("VELKOR_EXPLORER_SHARED", "");
        EXPECT_EQ(shared_folder("repairs-row"), std::nullopt);
    }
    const ScopedEnv setting("VELKOR_EXPLORER_SHARED", dir.path().string());
    fs::create_directories(dir.path() / "999999999-12" / "repairs-row");
    const auto folder = shared_folder("repairs-row");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_EQ(folder->filename(), "repairs-row");
    EXPECT_TRUE(folder->parent_path().filename().string().starts_with(std::to_string(::getppid()) + "-"));
    EXPECT_FALSE(fs::exists(dir.path() / "999999999-12"));
    EXPECT_EQ(shared_folder("repairs-row"), folder);
    EXPECT_TRUE(fs::is_directory(*folder));
}

}  // namespace
}  // namespace velkor::test::explorer
