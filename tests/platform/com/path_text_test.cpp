/*
 * Tests the conversion between wide text and file system paths, whose native form here is UTF-8
 * bytes.
 */
#include "platform/com/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    std::wstring wide;
    std::string bytes;
};

TEST(PathText, WideTextAndUtf8BytesRoundTrip)
{
    // The samples need one to four bytes per character; \U0001F5FA, for instance, becomes the four
    // bytes f0 9f 97 ba.
    const PathCase cases[] = {
        {L"/data/roads.shp", "/data/roads.shp"},
        {L"/data/Caf\u00e9/roads.shp", "/data/Caf\xc3\xa9/roads.shp"},
        {L"\u6771\u4eac/\U0001F5FA.gpkg", "\xe6\x9d\xb1\xe4\xba\xac/\xf0\x9f\x97\xba.gpkg"},
        {L"", ""},
    };
    for (const auto& c : cases) {
        const auto path = com::to_path(c.wide);
        EXPECT_EQ(path.native(), c.bytes);
        EXPECT_EQ(com::path_text(path), c.wide);
        EXPECT_EQ(com::path_text(com::to_path(c.wide).filename()), com::path_text(path.filename()));
    }
}

TEST(PathText, NameThatIsNotUtf8KeepsEveryByteAsLatin1)
{
    // E9 opens a three-byte sequence that FF cannot continue, so the name is not UTF-8 and each
    // byte becomes the character of the same number.
    const std::filesystem::path path(std::string("/data/Caf\xe9\xff.shp"));
    EXPECT_EQ(com::path_text(path), L"/data/Caf\u00e9\u00ff.shp");
}

}  // namespace
