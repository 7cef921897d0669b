/*
 * Checks loading, querying, building and saving of XML documents. Load tests feed text or files
 * through the limits on size, depth and doctype, and expect false with no document element on
 * refusal. Save tests build a tree, write it to a temporary folder and read it back, or make the
 * write fail and look at what is left on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/xml/document.h"
#include "tests/support/temp_dir.h"

namespace {

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Builds elements inside one another: a depth of 2 gives <a><a></a></a>.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

struct LoadCase {
    const char* name;
    std::string text;
    bool loads;
};

class DocumentLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(DocumentLoad, LoadsOnlyBoundedWellFormedDocumentsWithAnElement)
{
    xml::Document document;
    EXPECT_EQ(document.load_text(GetParam().text), GetParam().loads);
    // A refused text must leave no partial tree, so the root exists exactly when loading succeeds.
    EXPECT_EQ(static_cast<bool>(document.document_element()), GetParam().loads);
}

// Comments and declarations alone do not count as content, and a second root is refused, but blank
// lines around the root are fine. The depth bound lies somewhere between 90 and 100000 levels.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentLoad,
    ::testing::Values(LoadCase{"plain", "<a><b/></a>", true},
                      LoadCase{"declaration_and_comment", "<?xml version=\"1.0\"?><!-- x --><r/>", true},
                      LoadCase{"no_element", "<?xml version=\"1.0\"?><!-- only a comment -->", false},
                      LoadCase{"empty", "", false}, LoadCase{"truncated", "<kml><Document><name>cut", false},
                      LoadCase{"mismatched", "<a><b></a></b>", false},
                      LoadCase{"text_after_the_element", "<h/>></c>", false},
                      LoadCase{"two_elements", "<a/><b/>", false}, LoadCase{"blank_lines_around", "\n<a/>\n\n", true},
                      LoadCase{"depth_within_bound", nested(90), true},
                      LoadCase{"depth_beyond_bound", nested(100000), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Document, EntitiesAreNeitherExpandedNorLoaded)
{
    // Expanded in full, lol3 would be ten times lol2, itself ten times "lol": 300 characters from
    // one reference. Further levels would each multiply that by ten.
    const std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
                               " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                               " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
                               " <!ENTITY passwd SYSTEM \"file:///etc/passwd\">\n]>\n"
                               "<lolz><a>&lol3;</a><b>&passwd;</b><c>&lt;&#233;&amp;</c></lolz>";
    xml::Document document;
    ASSERT_TRUE(document.load_text(laughs));
    // A reference to an entity declared in the doctype stays in the text as written, so it neither
    // grows nor reads a file.
    EXPECT_EQ(document.select_single(L"lolz/a").text(), L"&lol3;");
    EXPECT_EQ(document.select_single(L"lolz/b").text(), L"&passwd;");
    // Built-in entities and character references are still decoded; &#233; is U+00E9.
    EXPECT_EQ(document.select_single(L"lolz/c").text(), L"<\u00e9&");

    xml::Limits no_doctype;
    no_doctype.allow_doctype = false;
    EXPECT_FALSE(document.load_text(laughs, no_doctype));
    // The word DOCTYPE inside a comment is not a doctype and must not cause a refusal.
    EXPECT_TRUE(document.load_text("<?xml version=\"1.0\"?><!-- DOCTYPE --><lolz/>", no_doctype));
}

TEST(Document, SizeLimitRefusesLargerInput)
{
    xml::Document document;
    // The text is 17 bytes long, over the limit of 10; <a/> takes only 4.
    EXPECT_FALSE(document.load_text("<a>0123456789</a>", xml::Limits{10}));
    EXPECT_TRUE(document.load_text("<a/>", xml::Limits{10}));

    velkor::test::TempDir dir;
    std::ofstream(dir / "big.xml") << "<a>0123456789</a>";
    EXPECT_FALSE(document.load_file(dir / "big.xml", xml::Limits{10}));
    // The document held <a/> from the load before; a failed load drops it instead of keeping the
    // old tree.
    EXPECT_FALSE(document.document_element());
    EXPECT_FALSE(document.load_file(dir / "missing.xml"));
    // A folder given as the file is refused like a missing one.
    EXPECT_FALSE(document.load_file(dir.path()));
}

TEST(Document, BuildsSavesAndReloadsAsUtf8)
{
    velkor::test::TempDir dir;
    xml::Document document;
    // A created element belongs to no parent until it is set as the root or attached.
    auto root = document.create_element(L"Document");
    document.set_document_element(root);
    auto folder = root.append_child(document.create_element(L"Folder"));
    // append_child returns the attached child, so set_text applies to the name element and not to
    // the folder.
    folder.append_child(document.create_element(L"name")).set_text(L"Stra\u00dfe \u6771\u4eac <&>");
    // Added after Folder but placed before it, which the order of the reloaded children confirms.
    auto style = root.insert_first(document.create_element(L"Style"));
    style.set_attribute(L"id", L"style0");
    style.append_child(document.create_element(L"LineStyle"))
        .append_child(document.create_element(L"width"))
        .set_text(L"2");
    // The clone takes the width element with it and leaves the original under Style.
    root.append_child(style.first_child(L"LineStyle").deep_clone());

    const auto path = dir / "out.kml";
    ASSERT_TRUE(document.save_file(path));
    // Searching backwards from position 0 can match only at the start. The declaration is written
    // although none was added to the tree.
    EXPECT_EQ(read_file(path).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);

    xml::Document reloaded;
    ASSERT_TRUE(reloaded.load_file(path));
    auto children = reloaded.document_element().children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].tag(), L"Style");
    EXPECT_EQ(children[0].attribute(L"id"), L"style0");
    EXPECT_EQ(children[1].tag(), L"Folder");
    EXPECT_EQ(children[1].select_single(L"./name").text(), L"Stra\u00dfe \u6771\u4eac <&>");
    EXPECT_EQ(children[2].tag(), L"LineStyle");
    // The text belongs to the width element inside; text() on the parent includes it.
    EXPECT_EQ(children[2].text(), L"2");
    // One width is under Style and one in the clone, so descendants() looks below the direct
    // children.
    EXPECT_EQ(reloaded.document_element().descendants(L"width").size(), 2u);
}

TEST(Document, FailedSaveLeavesNothingBehind)
{
    velkor::test::TempDir dir;
    xml::Document document;
    document.set_document_element(document.create_element(L"a"));
    // Saving does not create missing parent folders.
    EXPECT_FALSE(document.save_file(dir / "missing" / "out.xml"));

    std::ofstream(dir / "keep.xml") << "old";
    std::filesystem::create_directory(dir / "folder.xml");
    // A folder already has the target's name, so the file cannot take its place.
    EXPECT_FALSE(document.save_file(dir / "folder.xml"));
    // Only keep.xml and folder.xml may be there: no half-written file from either failed save, and
    // no "missing" folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    EXPECT_EQ(read_file(dir / "keep.xml"), "old");
}

}  // namespace
