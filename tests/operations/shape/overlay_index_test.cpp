/*
 * Two OverlayIndex objects get the same shapes, one with default settings and one built with (1,
 * 4) so that its forms go to a scratch file, and must answer query, union_of and shape alike. The
 * second test follows the scratch file itself: it sits in the temporary folder without showing in
 * a listing, goes away with the index, and a folder that cannot be used raises an error naming it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/shape/overlay_index.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/open_files.h"
#include "tests/support/scoped_tmpdir.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

// A row of separate unit squares, the i-th from x = 3i.
std::vector<std::string> squares(int count)
{
    // Each square is one unit wide with a gap of two before the next: i = 2 gives x from 6 to 7.
    std::vector<std::string> wkts;
    for (int i = 0; i < count; ++i) {
        const std::string x0 = std::to_string(3 * i), x1 = std::to_string(3 * i + 1);
        wkts.push_back("POLYGON ((" + x0 + " 0," + x0 + " 1," + x1 + " 1," + x1 + " 0," + x0 + " 0))");
    }
    return wkts;
}

TEST(OverlayIndex, FormsPastTheBudgetComeBackFromTheScratchFileUnchanged)
{
    // Z, holes and several parts must survive the scratch file; the null
    // and empty shapes stay unfound.
    std::vector<std::string> wkts = squares(40);
    // The squares hold positions 0 to 39, so these four are 40 (Z), 41 (two parts), 42 (a hole)
    // and 43 (empty). The null added later takes 44, which equals wkts.size().
    wkts.push_back("POLYGON Z ((0 5 1.5,0 6 2.25,1 6 3,1 5 4,0 5 1.5))");
    wkts.push_back("MULTIPOLYGON (((0 10,0 11,1 11,1 10,0 10)),((2 10,2 11,3 11,3 10,2 10)))");
    wkts.push_back("POLYGON ((0 20,0 24,4 24,4 20,0 20),(1 21,3 21,3 23,1 23,1 21))");
    wkts.push_back("POLYGON EMPTY");
    OverlayIndex in_memory;
    OverlayIndex spilled(1, 4);
    for (const std::string& wkt : wkts) {
        in_memory.add(from_wkt(wkt));
        spilled.add(from_wkt(wkt));
    }
    in_memory.add(nullptr);
    spilled.add(nullptr);

    // Two sweeps, so that forms gone to the file are hit again.
    for (int sweep = 0; sweep < 2; ++sweep)
        for (int i = 0; i < 40; ++i) {
            // The triangle reaches square i and, except for i = 39, square i + 1. For i = 0 its
            // bounding box also meets the Z shape at y = 5, though the triangle itself passes
            // below it.
            const IGeometryPtr probe =
                from_wkt("POLYGON ((" + std::to_string(3 * i - 0.5) + " 0.5," + std::to_string(3 * i + 4.5) + " 0.5," +
                         std::to_string(3 * i + 4.5) + " 5.5," + std::to_string(3 * i - 0.5) + " 0.5))");
            const std::vector<OverlayIndex::Hit> expected = in_memory.query(probe);
            const std::vector<OverlayIndex::Hit> hits = spilled.query(probe);
            ASSERT_EQ(hits.size(), expected.size()) << "sweep " << sweep << ", probe " << i;
            // Without this, two indexes that both found nothing would agree and pass.
            ASSERT_FALSE(hits.empty());
            for (std::size_t h = 0; h < hits.size(); ++h) {
                EXPECT_EQ(hits[h].position, expected[h].position);
                EXPECT_EQ(hits[h].contains, expected[h].contains);
            }
            EXPECT_EQ(to_wkt(spilled.union_of(hits)), to_wkt(in_memory.union_of(expected)));
        }
    for (std::size_t position = 0; position < wkts.size(); ++position) {
        SCOPED_TRACE(wkts[position]);
        const IGeometryPtr kept = spilled.shape(position);
        // Position 43, the empty polygon, comes back as null rather than as an empty shape.
        if (position + 1 == wkts.size()) {
            EXPECT_EQ(kept, nullptr);
            continue;
        }
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(to_wkt(kept), to_wkt(in_memory.shape(position)));
        EXPECT_TRUE(same_shape(kept, wkts[position]));
    }
    EXPECT_EQ(spilled.shape(wkts.size()), nullptr);
    // 2.25 occurs in that shape only as a Z value, so finding it shows that Z came back.
    EXPECT_NE(to_wkt(spilled.shape(40)).find("2.25"), std::string::npos) << to_wkt(spilled.shape(40));
}

TEST(OverlayIndex, TheScratchFileIsMadeInTheUsersTempFolder)
{
    TempDir dir;
    {
        ScopedTmpdir tmpdir(dir.path());
        OverlayIndex spilled(1, 4);
        for (const std::string& wkt : squares(10))
            spilled.add(from_wkt(wkt));
        // The process holds a file open in the folder while the listing is empty, so the file has
        // no name there and lasts only as long as it is open.
        EXPECT_TRUE(holds_file_in(dir.path()));
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    EXPECT_FALSE(holds_file_in(dir.path()));

    // A temporary folder that cannot be used is said, not passed over for /tmp.
    ScopedTmpdir tmpdir(dir / "missing");
    // The constructor stands outside the try block, so the error has to come from adding shapes,
    // not from building the index.
    OverlayIndex spilled(1, 4);
    try {
        for (const std::string& wkt : squares(10))
            spilled.add(from_wkt(wkt));
        FAIL() << "the forms went to a scratch file outside $TMPDIR";
    } catch (const _com_error& error) {
        EXPECT_NE(com::utf8_from_wide(error.Description()).find((dir / "missing").string()), std::string::npos)
            << com::utf8_from_wide(error.Description());
    }
}

}  // namespace
}  // namespace velkor::test
