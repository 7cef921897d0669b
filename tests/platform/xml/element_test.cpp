/*
 * Parses short XML strings and checks what the element wrapper reads, edits and returns. Tag paths
 * run as parameterized cases over one feed, with the matches flattened to "tag=text" strings so
 * that a single comparison covers which elements were found, their text and their order. The other
 * tests edit the tree through handles taken from it, so their later expectations depend on the
 * edits before them.
 */
#include <gtest/gtest.h>

#include "platform/xml/document.h"

namespace {

const char* feed = "<rss version=\"2.0\"><channel><title>News</title>"
                   "<item><version>2.1</version><url>https://example.org/a</url></item>"
                   "<note/>"
                   "<item><version>2.2</version><url>https://example.org/b</url></item>"
                   "</channel></rss>";

// An element without content still gives an entry: <note/> becomes "note=", which differs from the
// empty list of a path that matches nothing.
std::vector<std::wstring> texts(const std::vector<xml::Element>& elements)
{
    std::vector<std::wstring> result;
    for (const auto& element : elements)
        result.push_back(element.tag() + L"=" + element.text());
    return result;
}

struct SelectCase {
    const wchar_t* path;
    std::vector<std::wstring> found;
};

class DocumentSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(DocumentSelect, FollowsChildTagPaths)
{
    xml::Document document;
    ASSERT_TRUE(document.load_text(feed));
    EXPECT_EQ(texts(document.select(GetParam().path)), GetParam().found);
}

// The first step has to match the root, so "channel/item" finds nothing. A "." step stays where it
// is, "*" takes an element of whatever tag, and a step with several matches goes on from each: two
// items give two versions.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentSelect,
                         ::testing::Values(SelectCase{L"rss/channel/title", {L"title=News"}},
                                           SelectCase{L"rss/channel/item/version", {L"version=2.1", L"version=2.2"}},
                                           SelectCase{L"rss/./channel/note", {L"note="}},
                                           SelectCase{L"rss/*/item/url",
                                                      {L"url=https://example.org/a", L"url=https://example.org/b"}},
                                           SelectCase{L"channel/item", {}}, SelectCase{L"rss/channel/missing", {}}));

TEST(Element, AttributesReadWriteAndRemove)
{
    xml::Document document;
    ASSERT_TRUE(document.load_text("<r a=\"1\" b=\"\"/>"));
    auto root = document.document_element();
    EXPECT_EQ(root.attribute(L"a"), L"1");
    // Present but empty gives an empty string, absent gives nullopt; attribute_or_empty() folds
    // the two together.
    EXPECT_EQ(root.attribute(L"b"), L"");
    EXPECT_EQ(root.attribute(L"c"), std::nullopt);
    EXPECT_EQ(root.attribute_or_empty(L"c"), L"");
    root.set_attribute(L"a", L"\u00e9\"<");
    root.set_attribute(L"c", L"3");
    root.remove_attribute(L"b");
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(root.attributes(), (Pairs{{L"a", L"\u00e9\"<"}, {L"c", L"3"}}));
}

TEST(Element, TextJoinsDescendantsAndSetTextReplacesChildren)
{
    xml::Document document;
    ASSERT_TRUE(document.load_text("<r>one<b>two<c><![CDATA[<three>]]></c></b>four</r>"));
    auto root = document.document_element();
    EXPECT_EQ(root.text(), L"onetwo<three>four");
    root.set_text(L"only");
    EXPECT_EQ(root.text(), L"only");
    EXPECT_TRUE(root.children().empty());
    root.set_utf8_text("K\xc3\xb6ln");
    EXPECT_EQ(root.text(), L"K\u00f6ln");
    root.set_text(L"");
    EXPECT_EQ(root.text(), L"");
}

TEST(Element, DeepCloneIsIndependentAndDescendantsKeepDocumentOrder)
{
    xml::Document document;
    ASSERT_TRUE(document.load_text("<r><f id=\"1\"><p id=\"2\"/><f id=\"3\"><p id=\"4\"/></f></f><p id=\"5\"/></r>"));
    auto root = document.document_element();
    std::vector<std::wstring> ids;
    for (const auto& p : root.descendants(L"p"))
        ids.push_back(p.attribute_or_empty(L"id"));
    // The p with id 4 sits inside the nested f, yet comes before its parent's later sibling 5.
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"2", L"4", L"5"}));
    // Two f and three p; the root itself is not counted.
    EXPECT_EQ(root.descendants(L"*").size(), 5u);

    auto copy = root.first_child(L"f").deep_clone();
    EXPECT_FALSE(copy.parent());
    copy.set_attribute(L"id", L"copy");
    root.insert_first(copy);
    EXPECT_EQ(root.children().front().attribute(L"id"), L"copy");
    EXPECT_EQ(root.children()[1].attribute(L"id"), L"1");
    // Three p from the original tree and two, ids 2 and 4, from the inserted copy.
    EXPECT_EQ(root.descendants(L"p").size(), 5u);

    // The first p directly under the root is id 5, as the others lie inside f elements. Removing
    // it leaves the copy and the original f.
    root.remove_child(root.first_child(L"p"));
    EXPECT_EQ(root.children().size(), 2u);
    EXPECT_EQ(root.first_child(L"f").next_sibling(L"f").attribute(L"id"), L"1");
}

}  // namespace
