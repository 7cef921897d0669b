/*
 * Checks that boundaries put into a store come back unchanged, from memory or from a scratch file
 * in $TMPDIR. The order of use is put for each boundary, keeping the Place it returns, then finish
 * once, then lines with a Place. The other tests look at the scratch file itself: it has no name
 * in the folder, it goes away with the store, and a failure to create or extend it is reported
 * with the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/shape/boundary_store.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/open_files.h"
#include "tests/support/scoped_tmpdir.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// The path ends count points over all paths, so the last one equals the number of points: {5, 9}
// is a shell of points 0 to 4 and a hole of points 5 to 8. The box is given separately because it
// can exist without points.
struct Boundary {
    std::vector<XY> points;
    std::vector<std::uint32_t> path_ends;
    Box box;
};

// Odd and even path counts, so that records end on and off whole words, a
// ring with a hole, and a curved polygon's box without points.
const std::vector<Boundary> boundaries = {
    {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, {5}, {0, 0, 1, 1}},
    {{{5, 5}, {5, 6}, {6, 6}, {6, 5}, {5, 5}, {5.2, 5.2}, {5.8, 5.2}, {5.8, 5.8}, {5.2, 5.2}},
     {5, 9},
     {5, 5, 6, 6}},
    {{}, {}, {10, 10, 12, 12}},
    {{{1, 0}, {2, 0.5}, {3, 0}, {7, 7}, {8, 8}, {9, 7}}, {3, 4, 6}, {1, 0, 9, 8}},
};

TEST(BoundaryStore, GivesBackWhatWasPutInMemoryOrFromTheScratchFile)
{
    struct Case {
        const char* name;
        std::size_t memory_limit;
        bool in_file;
    };
    // A limit of 0 sends even the first boundary to the file. With 200 the store changes over part
    // of the way, and places from both sides must stay readable.
    const Case cases[] = {
        {"all in memory", 1 << 20, false},
        {"all in the file", 0, true},
        {"the first ones in memory, the rest in the file", 200, true},
    };
    for (const Case& c : cases) {
        BoundaryStore store(c.memory_limit);
        std::vector<BoundaryStore::Place> places;
        for (const Boundary& boundary : boundaries)
            places.push_back(store.put(boundary.points, boundary.path_ends, boundary.box));
        store.finish();
        EXPECT_EQ(store.in_file(), c.in_file) << c.name;
        // Read from last to first, so a Place has to work on its own and not only in the order of
        // writing.
        for (std::size_t i = boundaries.size(); i-- > 0;) {
            // Whether the boundary is simple is not among the things put; the caller says so here
            // and finds it again in the result.
            const BoundaryLines lines = store.lines(places[i], i % 2 == 0);
            const Boundary& boundary = boundaries[i];
            EXPECT_EQ(std::vector<XY>(lines.points.begin(), lines.points.end()), boundary.points) << c.name << i;
            EXPECT_EQ(std::vector<std::uint32_t>(lines.path_ends.begin(), lines.path_ends.end()), boundary.path_ends)
                << c.name << i;
            EXPECT_EQ(lines.box.min_x, boundary.box.min_x) << c.name << i;
            EXPECT_EQ(lines.box.max_y, boundary.box.max_y) << c.name << i;
            EXPECT_EQ(lines.simple, i % 2 == 0) << c.name << i;
        }
    }
}

TEST(BoundaryStore, TheScratchFileIsInTheUsersTempFolderWithNoNameAndGoneAfterwards)
{
    TempDir dir;
    // Set before the store is made, and declared after the folder, so the variable is restored
    // before the folder is removed.
    ScopedTmpdir tmpdir(dir.path());
    {
        BoundaryStore store(0);
        const Boundary& square = boundaries.front();
        const BoundaryStore::Place place = store.put(square.points, square.path_ends, square.box);
        store.finish();
        // The store has a file open and mapped in this folder while the folder lists as empty: the
        // file has no directory entry, so the system frees it once it is closed and unmapped.
        EXPECT_TRUE(holds_file_in(dir.path()));
        EXPECT_TRUE(maps_file_in(dir.path()));
        EXPECT_TRUE(fs::is_empty(dir.path()));
        EXPECT_EQ(store.lines(place, false).points.size(), square.points.size());
    }
    EXPECT_FALSE(holds_file_in(dir.path()));
    EXPECT_FALSE(maps_file_in(dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(BoundaryStore, AScratchFileThatCannotGrowGivesTheReasonAndTheFolder)
{
    TempDir dir;
    ScopedTmpdir tmpdir(dir.path());
    const Boundary& square = boundaries.front();
    // From here to the end of the scope no file can grow. The error may come from put or from
    // finish, so the try block holds both.
    const ScopedFileSizeLimit full(0);
    try {
        BoundaryStore store(0);
        store.put(square.points, square.path_ends, square.box);
        store.finish();
        FAIL() << "the boundary was written past the file size limit";
    } catch (const _com_error& error) {
        const std::string text = com::utf8_from_wide(error.Description());
        EXPECT_NE(text.find("could not be written: File too large"), std::string::npos) << text;
        EXPECT_NE(text.find(dir.path().string()), std::string::npos) << text;
    }
}

TEST(BoundaryStore, AnUnusableTempFolderIsNamedInTheError)
{
    TempDir dir;
    ScopedTmpdir tmpdir(dir / "missing");
    // Making the store stands outside the try block: it does not need the folder yet. The error is
    // expected from the first put, which with a limit of 0 has to open the file.
    BoundaryStore store(0);
    const Boundary& square = boundaries.front();
    try {
        store.put(square.points, square.path_ends, square.box);
        FAIL() << "the boundary went to a scratch file outside $TMPDIR";
    } catch (const _com_error& error) {
        EXPECT_NE(com::utf8_from_wide(error.Description()).find((dir / "missing").string()), std::string::npos)
            << com::utf8_from_wide(error.Description());
    }
}

}  // namespace
}  // namespace velkor::test
