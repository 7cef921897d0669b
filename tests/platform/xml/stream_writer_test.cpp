/*
 * Checks that XML written piece by piece reads back whole and reaches its target only through
 * commit(). Each test keeps the writer in an inner scope, so it is destroyed before the final
 * checks on the folder and the target. Subtrees are built in a scratch document, handed to the
 * writer and destroyed at once, while the elements around them are opened and closed by call.
 */
#include "platform/xml/stream_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/xml/document.h"
#include "tests/support/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(StreamWriter, StreamsOpenElementsAndSubtreesThenCommits)
{
    velkor::test::TempDir dir;
    const auto target = dir / "out.kml";
    xml::Document scratch;
    {
        xml::StreamWriter out(target);
        // The name is a temporary that is gone after this statement, and close_element() takes no
        // name, so the writer has to keep its own copy for the end tag.
        out.open_element(std::wstring(L"kml"));
        out.attribute(L"xmlns", L"urn:x");
        out.open_element(std::wstring(L"FolderWithATagLongerThanShortStrings"));
        for (int i = 0; i < 3; ++i) {
            auto placemark = scratch.create_element(L"Placemark");
            placemark.append_child(scratch.create_element(L"name")).set_text(L"\u00e9 " + std::to_wstring(i));
            out.element(placemark);
            placemark.destroy();
        }
        out.close_element();
        out.close_element();
        EXPECT_FALSE(std::filesystem::exists(target)) << "nothing at the target before the commit";
        ASSERT_TRUE(out.commit());
    }
    xml::Document document;
    ASSERT_TRUE(document.load_file(target));
    EXPECT_EQ(document.document_element().attribute(L"xmlns"), L"urn:x");
    auto placemarks = document.document_element().descendants(L"Placemark");
    ASSERT_EQ(placemarks.size(), 3u);
    EXPECT_EQ(placemarks[2].text(), L"\u00e9 2");
    // The target is the folder's one entry: no working file outlives the commit.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(StreamWriter, AFileMuchLargerThanItsBufferKeepsEveryPieceInOrder)
{
    velkor::test::TempDir dir;
    const auto target = dir / "large.kml";
    xml::Document scratch;
    constexpr int folders = 4000;
    {
        xml::StreamWriter out(target);
        out.open_element(L"kml");
        for (int i = 0; i < folders; ++i) {
            // An element opened with an attribute, a subtree and a close, in
            // every turn, so that the buffer is written out between them.
            out.open_element(L"Folder");
            out.attribute(L"id", std::to_wstring(i));
            auto placemark = scratch.create_element(L"Placemark");
            placemark.append_child(scratch.create_element(L"name")).set_text(L"point " + std::to_wstring(i));
            out.element(placemark);
            placemark.destroy();
            out.close_element();
        }
        out.close_element();
        ASSERT_TRUE(out.commit());
    }
    // Even the shortest folder, with i = 0, takes 67 bytes, so 4000 of them give at least 268,000,
    // just over the 262,144 asked for here. Lowering the count can break this check.
    EXPECT_GT(std::filesystem::file_size(target), 4u * (1u << 16));
    xml::Document document;
    ASSERT_TRUE(document.load_file(target));
    const auto found = document.document_element().descendants(L"Folder");
    ASSERT_EQ(found.size(), std::size_t{folders});
    // The first, one from the middle and the last show that ids and names still belong together.
    for (int i : {0, 1234, folders - 1}) {
        EXPECT_EQ(found[i].attribute(L"id"), std::to_wstring(i));
        EXPECT_EQ(found[i].descendants(L"name").at(0).text(), L"point " + std::to_wstring(i));
    }
}

TEST(StreamWriter, WithoutACommitTheTargetStaysAsItWas)
{
    velkor::test::TempDir dir;
    const auto target = dir / "keep.kml";
    std::ofstream(target) << "old";
    {
        xml::StreamWriter out(target);
        out.open_element(L"kml");
        out.close_element();
    }
    EXPECT_EQ(read_file(target), "old");
    // The uncommitted writer left nothing beside the old file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // The parent folder does not exist, and the constructor itself reports that, before anything
    // is written.
    EXPECT_THROW(xml::StreamWriter(dir / "missing" / "out.kml"), std::system_error);
}

}  // namespace
