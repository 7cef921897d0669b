/*
 * Holds the streaming cursor to the behaviour of the cursor over a parsed document. One template
 * walks either cursor and records a line per step, and the two records of the same file must be
 * equal, for small samples and for a file of several hundred thousand bytes. Further tests step
 * the streaming cursor by hand to check namespace scopes and a very long text node. The last one
 * feeds it faulty files and expects the same error from each. A cursor is opened, walked with
 * enter() and next(), then finished.
 */
#include "platform/xml/stream_cursor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/com/text_encoding.h"
#include "platform/xml/cursor.h"
#include "tests/support/temp_dir.h"

namespace {

// One line per node a walk meets: depth, kind, content and the attribute
// "id". Elements named "skip" are not entered, so the cursor must pass over
// what they hold.
template <class AnyCursor>
std::vector<std::string> walk(AnyCursor& cursor)
{
    std::vector<std::string> lines;
    auto describe = [&](int depth) {
        const char kind = cursor.is_element() ? 'E' : cursor.is_text() ? 'T' : cursor.is_cdata() ? 'C' : 'O';
        std::string line = std::to_string(depth);
        line.push_back(kind);
        line.push_back(':');
        // Other nodes, such as comments, are recorded by depth and kind alone.
        if (kind != 'O')
            line.append(com::utf8_from_wide(cursor.is_cdata() ? cursor.cdata() : cursor.name()));
        if (kind == 'E') {
            line.push_back('[');
            line.append(com::utf8_from_wide(cursor.attribute(L"id")));
            line.push_back(']');
        }
        lines.push_back(std::move(line));
    };
    int depth = 0;
    describe(depth);
    // The root is entered whatever its name. From here depth counts the elements entered and not
    // yet left, so the loop ends when the root is left. For <r id="1"/> the record is "0E:r[1]"
    // and then "0<r".
    cursor.enter();
    ++depth;
    while (depth > 0) {
        if (cursor.next()) {
            describe(depth);
            if (cursor.is_element() && cursor.name() != L"skip") {
                cursor.enter();
                ++depth;
            }
        } else {
            // A next() that returns false has already moved the cursor up to the parent, so there
            // is no separate call for leaving an element and name() below is the parent's.
            --depth;
            // Back on the element just left.
            std::string line = std::to_string(depth);
            line.push_back('<');
            line.append(com::utf8_from_wide(cursor.name()));
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::filesystem::path write(const velkor::test::TempDir& dir, const std::string& text)
{
    const auto path = dir / "in.kml";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out. Binary mode keeps bytes such as \xf6 as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(StreamCursor, WalksTheNodesAParsedDocumentHasInTheSameOrder)
{
    const std::vector<std::string> documents{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Folder id=\"f\">\n <name>A &amp; B &#223;</name>\n"
        " <!-- note -->\n <description><![CDATA[<b>bold</b>]]></description>\n <empty/>\n</Folder>",
        "<kml><skip><a><b>deep</b></a><c/></skip><after id=\"x\">t<!--c-->u</after><skip/><last/></kml>\n",
        "<a>  <b>  spaced  </b>\n\t<c>x<![CDATA[y]]>z</c></a>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><n>K\xf6ln</n>",
        "<r><p id=\"1\"><name>K\xc3\xb6ln</name></p><p id=\"2\"/></r>",
        // What a parsed document lets through: stray ampersands, unknown
        // entities and bytes that are not UTF-8 in an undeclared encoding.
        "<kml><n>AT&T &nbsp; &#65; &amp;</n><n a=\"x&y\">K\xf6ln</n><!-- a & b --><d><![CDATA[x & y]]></d></kml>",
    };
    velkor::test::TempDir dir;
    for (const auto& text : documents) {
        SCOPED_TRACE(text);
        const auto path = write(dir, text);
        xml::Cursor parsed;
        parsed.open(path);
        // The expectation comes from the other cursor, so the test pins their agreement and not a
        // fixed listing.
        const auto expected = walk(parsed);
        xml::StreamCursor streamed;
        streamed.open(path);
        EXPECT_EQ(walk(streamed), expected);
        streamed.finish();
    }
}

// The file is read in blocks; references, characters and sections that
// straddle a block's end read as whole.
TEST(StreamCursor, ReadsWhatStraddlesTheBlocksOfALargeFile)
{
    std::string text = "<kml>";
    for (int i = 0; text.size() < 300000; ++i) {
        text += "<p id=\"" + std::to_string(i) + "\">";
        // Zero to six extra spaces shift the repeating pattern, so block ends fall on different
        // parts of it.
        text += std::string(static_cast<std::size_t>(i % 7), ' ');
        text += "a&amp;b &#223; K\xc3\xb6ln<![CDATA[c & d]]><!-- e & f --><q>&nbsp; AT&T</q></p>";
    }
    text += "</kml>";
    velkor::test::TempDir dir;
    const auto path = write(dir, text);
    xml::Cursor parsed;
    parsed.open(path);
    xml::StreamCursor streamed;
    streamed.open(path);
    EXPECT_EQ(walk(streamed), walk(parsed));
    streamed.finish();
}

TEST(StreamCursor, NamesTheNamespaceAPrefixIsBoundToWhereTheElementStands)
{
    velkor::test::TempDir dir;
    xml::StreamCursor cursor;
    cursor.open(write(dir, "<k:kml xmlns:k=\"urn:k\" xmlns=\"urn:d\"><k:a xmlns:k=\"urn:inner\"><b/></k:a><c/></k:kml>"));
    EXPECT_EQ(cursor.bound_namespace(L"k"), L"urn:k");
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.name(), L"k:a");
    EXPECT_EQ(cursor.bound_namespace(L"k"), L"urn:inner");
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    // The default namespace declared on the root reaches b through k:a, which does not redeclare
    // it.
    EXPECT_EQ(cursor.bound_namespace(L""), L"urn:d");
    EXPECT_EQ(cursor.bound_namespace(L"x"), std::nullopt);
    EXPECT_FALSE(cursor.next());
    // The failed next() put the cursor back on k:a, whose own binding must still hold there. It
    // gives way to the root's only once the cursor moves on to c.
    EXPECT_EQ(cursor.bound_namespace(L"k"), L"urn:inner");
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.name(), L"c");
    EXPECT_EQ(cursor.bound_namespace(L"k"), L"urn:k");
}

// A text node larger than the reader's own default bound reads whole:
// only the file's size bounds it.
TEST(StreamCursor, ReadsATextNodeOfManyMegabytesWhole)
{
    std::string coordinates;
    // The bound is 12,582,912 bytes, met exactly by 524,288 copies of the 24-byte triple.
    while (coordinates.size() < (12u << 20))
        coordinates += "12.3456789,45.6789012,0 ";
    velkor::test::TempDir dir;
    xml::StreamCursor cursor;
    cursor.open(write(dir, "<kml><coordinates>" + coordinates + "</coordinates><after/></kml>"));
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    cursor.enter();
    ASSERT_TRUE(cursor.next());
    ASSERT_TRUE(cursor.is_text());
    EXPECT_EQ(std::string(cursor.raw_text()), coordinates);
    // No second child follows, so the text came as one node and not in pieces.
    EXPECT_FALSE(cursor.next());
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.name(), L"after");
    cursor.finish();
}

// ASCII text as UTF-16LE with its byte order mark.
std::string utf16le(const std::string& ascii)
{
    // These two bytes mark little-endian order: each character's low byte comes first, so "<"
    // becomes 3C 00. The zero high byte is right for ASCII alone.
    std::string out = "\xff\xfe";
    for (const char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

struct Broken {
    const char* name;
    std::string text;  // "-" for no file at all
};

// Every fault is refused in the parsed document's words, whether the cursor
// meets it on opening or only on reaching it.
TEST(StreamCursor, RefusesEveryFaultWhereverItLies)
{
    std::string deep = "<kml>";
    for (int i = 0; i < 1000; ++i)
        deep += "<f>";
    // About 185,000 bytes, with kml left open: used as it stands it is the file cut short, and
    // with a wrong end tag added the fault lies far from the start.
    std::string late = "<kml>";
    for (int i = 0; i < 5000; ++i)
        late += "<Placemark><name>p</name></Placemark>";
    const std::vector<Broken> cases{
        {"missing", "-"},
        {"no element", "<?xml version=\"1.0\"?><!-- -->"},
        {"too large", "<kml>" + std::string(2 << 20, ' ') + "</kml>"},
        {"document type", "<!DOCTYPE kml [<!ENTITY a \"aa\">]><kml>&a;</kml>"},
        {"document type in UTF-16", utf16le("<!DOCTYPE kml [<!ENTITY a \"aa\">]><kml>&a;</kml>")},
        {"document type after a comment", "<?xml version=\"1.0\"?><!-- <!DOCTYPE --><!DOCTYPE kml SYSTEM \"k.dtd\"><kml/>"},
        {"declaration inside an element", "<kml><!ENTITY a \"aa\"></kml>"},
        {"mismatched end late in the file", late + "<Placemark></Folder></kml>"},
        {"cut short", late},
        {"nested too deep", deep},
        {"content after the root", "<kml/><kml/>"},
    };
    velkor::test::TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir / "in.kml";
        // The cases share one file name, so without this the "missing" case could find an earlier
        // case's file.
        std::filesystem::remove(path);
        if (c.text != "-")
            write(dir, c.text);
        try {
            xml::StreamCursor cursor;
            // The limit is 1,048,576 bytes. The "too large" case holds twice that in spaces, while
            // the others stay well below it and have to be refused for their own fault.
            cursor.open(path, xml::Limits{1 << 20});
            walk(cursor);
            // The walk stops on leaving the root, so a fault behind it, such as a second <kml/>,
            // may show up only here.
            cursor.finish();
            ADD_FAILURE() << c.name << ": read";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), xml::corrupted_message) << c.name;
        }
    }
}

}  // namespace
