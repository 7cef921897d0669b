/*
 * Checks a cursor that walks an XML document node by node. Opening puts it on the root element;
 * enter() goes down a level, and next() moves along that level or returns false and climbs back to
 * the parent. The tests follow this protocol by hand or through walk(), then check the encoding
 * flag and the error for unusable input.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/text_encoding.h"
#include "platform/xml/cursor.h"
#include "tests/support/temp_dir.h"

namespace {

// One line per node visited by a full walk: depth, kind and content.
std::vector<std::string> walk(xml::Cursor& cursor)
{
    std::vector<std::string> lines;
    auto describe = [&](int depth) {
        // O stands for what is left, such as comments.
        std::string kind = cursor.is_element() ? "E" : cursor.is_text() ? "T" : cursor.is_cdata() ? "C" : "O";
        // For text nodes and comments name() returns their content; CDATA is read through cdata().
        std::string content = com::utf8_from_wide(cursor.is_cdata() ? cursor.cdata() : cursor.name());
        lines.push_back(std::to_string(depth) + kind + ":" + content);
    };
    int depth = 0;
    describe(depth);
    // After enter() the cursor stands before the first child, so a next() must follow before
    // anything is read.
    cursor.enter();
    ++depth;
    while (depth > 0) {
        if (cursor.next()) {
            describe(depth);
            // Only elements are entered; text, CDATA and comments have no children.
            if (cursor.is_element()) {
                cursor.enter();
                ++depth;
            }
        } else {
            // The failed next() has already moved the cursor to the parent, so only the count
            // follows. For <r><t>x</t></r> depth runs 0, 1, 2, then back to 1 and 0, where the
            // walk ends on the root.
            --depth;
        }
    }
    return lines;
}

TEST(Cursor, WalksEveryNodeInDocumentOrderAndClimbsBack)
{
    xml::Cursor cursor;
    // The line breaks and blanks between elements do not appear as nodes in the expected walk, and
    // &amp; arrives decoded.
    cursor.open_text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Folder id=\"f\">\n <name>A &amp; B</name>\n"
                     " <!-- note -->\n <description><![CDATA[<b>bold</b>]]></description>\n <empty/>\n</Folder>");
    EXPECT_TRUE(cursor.declares_utf8());
    EXPECT_EQ(walk(cursor),
              (std::vector<std::string>{"0E:Folder", "1E:name", "2T:A & B", "1O: note ", "1E:description",
                                        "2C:<b>bold</b>", "1E:empty"}));
    // After the walk the cursor is back on the root element.
    EXPECT_TRUE(cursor.is_element());
    EXPECT_EQ(cursor.name(), L"Folder");
    EXPECT_EQ(cursor.attribute(L"id"), L"f");
}

TEST(Cursor, TextKindsAndAttributesOnEachNode)
{
    xml::Cursor cursor;
    cursor.open_text("<root a=\"1\"><t>plain</t><c><![CDATA[x<y]]></c><e/></root>");
    EXPECT_FALSE(cursor.declares_utf8());
    EXPECT_EQ(cursor.name(), L"root");
    // A missing attribute reads as an empty string, which a caller cannot tell from an attribute
    // set to "".
    EXPECT_EQ(cursor.attribute(L"id"), L"");

    cursor.enter();
    ASSERT_TRUE(cursor.next());
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    EXPECT_TRUE(cursor.is_text());
    EXPECT_FALSE(cursor.is_cdata());
    EXPECT_STREQ(cursor.raw_text(), "plain");
    EXPECT_EQ(cursor.text(), L"plain");
    // Text and CDATA are kept apart: each getter gives nothing on a node of the other kind.
    EXPECT_EQ(cursor.cdata(), L"");
    EXPECT_EQ(cursor.attribute(L"a"), L"");
    // No sibling is left, so this call climbs to <t>; the next one moves on from there to <c>.
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(cursor.name(), L"t");

    ASSERT_TRUE(cursor.next());
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    EXPECT_TRUE(cursor.is_cdata());
    EXPECT_FALSE(cursor.is_text());
    EXPECT_EQ(cursor.raw_text(), nullptr);
    EXPECT_EQ(cursor.text(), L"");
    EXPECT_EQ(cursor.cdata(), L"x<y");
    EXPECT_FALSE(cursor.next());

    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.name(), L"e");
    // An empty element can be entered too, and still takes one failing next() to leave.
    cursor.enter();
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(cursor.name(), L"e");
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(cursor.name(), L"root");
    EXPECT_EQ(cursor.attribute(L"a"), L"1");
    // Above the document there is nothing more to walk.
    EXPECT_FALSE(cursor.next());
    // The call before climbed from the root to the document; from there next() keeps returning
    // false.
    EXPECT_FALSE(cursor.next());
}

TEST(Cursor, DecodesUtf8AndKeepsOtherBytesAsLatin1)
{
    xml::Cursor cursor;
    // The two bytes C3 B6 are UTF-8 for U+00F6 and must become one character.
    cursor.open_text("<n>K\xc3\xb6ln</n>");
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.text(), L"K\u00f6ln");

    // A single F6 byte before "l" is not valid UTF-8, so it is taken as Latin-1, again U+00F6.
    // Opening a second text replaces the first and starts on its root.
    cursor.open_text("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>K\xf6ln</n>");
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.text(), L"K\u00f6ln");
}

struct DeclarationCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* declaration;
    bool utf8;
};

class CursorDeclaration : public ::testing::TestWithParam<DeclarationCase> {};

// The match is exact: lower-case utf-8 or a quote closed by the other kind leaves the flag off,
// while blanks around the equals sign are accepted.
TEST_P(CursorDeclaration, SetsTheUtf8FlagOnlyForExactlyUtf8InEitherQuotes)
{
    xml::Cursor cursor;
    cursor.open_text(std::string(GetParam().declaration) + "<kml/>");
    EXPECT_EQ(cursor.declares_utf8(), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorDeclaration,
    ::testing::Values(DeclarationCase{"double_quotes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
                      DeclarationCase{"single_quotes", "<?xml version='1.0' encoding='UTF-8'?>", true},
                      DeclarationCase{"spaces_around_equals", "<?xml version=\"1.0\" encoding = 'UTF-8' ?>", true},
                      DeclarationCase{"lower_case", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", false},
                      DeclarationCase{"other", "<?xml version='1.0' encoding='ISO-8859-1'?>", false},
                      DeclarationCase{"mixed_quotes", "<?xml version='1.0' encoding='UTF-8\"?>", false},
                      DeclarationCase{"none", "<?xml version='1.0'?>", false},
                      DeclarationCase{"no_declaration", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cursor, NameIsTheValueOfCommentsAndDeclarations)
{
    xml::Cursor cursor;
    cursor.open_text("<?xml version='1.0'?><!--top--><kml/>");
    ASSERT_FALSE(cursor.next());  // climbs from the root element to the document
    // From the document, enter() starts on the top level, where the declaration and comment come
    // before the root element.
    cursor.enter();
    std::vector<std::wstring> names;
    while (cursor.next())
        names.push_back(cursor.name());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"xml version='1.0'", L"top", L"kml"}));
}

struct BrokenCase {
    const char* name;
    std::string text;  // written to the file; "-" for no file at all
};

class CursorBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CursorBroken, RefusesWithTheCorruptedMessage)
{
    velkor::test::TempDir dir;
    const auto path = dir / "in.kml";
    if (GetParam().text != "-")
        std::ofstream(path, std::ios::binary) << GetParam().text;
    xml::Cursor cursor;
    try {
        // The limit is 1 MiB (1048576 bytes); the too_large case writes 2 MiB of blanks between
        // its tags.
        cursor.open(path, xml::Limits{1 << 20});
        FAIL() << "opened";
    } catch (const std::runtime_error& error) {
        // A missing file, bad syntax, no root element and excess size all give this one text,
        // compared letter by letter.
        EXPECT_STREQ(error.what(), "Can't deserialize object. XML is currupted");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorBroken,
                         ::testing::Values(BrokenCase{"missing", "-"}, BrokenCase{"syntax", "<kml><a></kml>"},
                                           BrokenCase{"no_element", "<?xml version=\"1.0\"?><!-- -->"},
                                           BrokenCase{"too_large", "<kml>" + std::string(2 << 20, ' ') + "</kml>"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
