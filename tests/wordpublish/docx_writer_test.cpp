// The .docx written from a layout, read back member by member: page size
// and margins, one anchor paragraph per page, shapes placed on the page.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"
#include "tests/wordpublish/docx_reading.h"
#include "wordpublish/docx_writer.h"

namespace {

using namespace quillfen;
using namespace quillfen_test;

// Real PNG data of a known size and colour, encoded in memory, so that a test can decode the
// stored picture and compare both.
std::vector<unsigned char> png_bytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// A test fills a WordLayout, passes it to write and checks the element it gets back. Those
// elements belong to document_, so they are valid only until the next write parses anew or the
// fixture ends.
class DocxWriterTest : public ::testing::Test {
protected:
    // Writes the layout and parses its main document.
    const tinyxml2::XMLElement* write(const WordLayout& layout)
    {
        const auto path = dir_ / "out.docx";
        write_docx(layout, path);
        members_ = docx_members(path);
        // operator[] adds an empty string when the member is missing; parsing that gives an error,
        // so an absent main document fails here as well.
        EXPECT_EQ(document_.Parse(members_["word/document.xml"].c_str()), tinyxml2::XML_SUCCESS);
        // A document that did not parse may have no root, so the body can be null. ASSERT macros
        // need a void function, hence EXPECT and a null return here.
        const auto* body = document_.RootElement() ? document_.RootElement()->FirstChildElement("w:body") : nullptr;
        EXPECT_NE(body, nullptr);
        return body;
    }

    velkor::test::TempDir dir_;
    // Kept after write so that tests can also look at the relationships, content types and
    // pictures.
    std::map<std::string, std::string> members_;
    tinyxml2::XMLDocument document_;
};

// Checks that the package is consistent in itself: the expected parts exist and parse, and what
// the parts refer to is there.
TEST_F(DocxWriterTest, PackageParts)
{
    WordLayout layout;
    layout.pages.emplace_back();
    // The picture makes the document's relationships include a media file, so that kind of target
    // is checked too.
    layout.pages[0].shapes.push_back(Picture{{5, 6, 50, 40}, png_bytes(8, 6), {}});
    write(layout);
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml",
                             "word/_rels/document.xml.rels"}) {
        ASSERT_TRUE(members_.count(name)) << name;
        tinyxml2::XMLDocument part;
        EXPECT_EQ(part.Parse(members_[name].c_str()), tinyxml2::XML_SUCCESS) << name;
    }
    // Every part a relationship or a content type names is in the package.
    const auto names_a_member = [&](const std::string& part, const char* element, const char* attribute,
                                    const std::string& folder) {
        tinyxml2::XMLDocument xml;
        xml.Parse(members_[part].c_str());
        int named = 0;
        for (const auto* e : descendants(xml.RootElement(), element)) {
            std::string target = e->Attribute(attribute);
            // A leading slash counts from the package root: "/word/document.xml" becomes
            // "word/document.xml". Other targets are relative to the folder: "media/image1.png"
            // with "word/" becomes "word/media/image1.png".
            if (!target.empty() && target[0] == '/')
                target.erase(0, 1);
            else
                target = folder + target;
            EXPECT_TRUE(members_.count(target)) << part << " names " << target;
            ++named;
        }
        // The count is compared below, because a loop that found no elements would otherwise pass
        // without checking anything.
        return named;
    };
    EXPECT_EQ(names_a_member("_rels/.rels", "Relationship", "Target", ""), 1);
    EXPECT_EQ(names_a_member("word/_rels/document.xml.rels", "Relationship", "Target", "word/"), 2);
    EXPECT_EQ(names_a_member("[Content_Types].xml", "Override", "PartName", ""), 2);
}

// A round trip through placed_shapes: page, order, kind, frame and text must all survive.
TEST_F(DocxWriterTest, EveryShapePutInComesBackOnItsPage)
{
    WordLayout layout;
    layout.pages.resize(2);
    // The kinds come in a different order on the two pages, so a writer that grouped shapes by
    // kind or moved them between pages would be noticed.
    layout.pages[0].shapes = {TextBox{{10, 20, 100, 30}, {}, {}, {}, L"first text"},
                              Picture{{40, 50, 60, 45}, png_bytes(12, 9), {}}, Line{15, 80, 215, 80, {}}};
    layout.pages[1].shapes = {Picture{{300, 400, 120, 90}, png_bytes(24, 18), {}},
                              TextBox{{1.5, 2.25, 30, 12}, {}, {}, {}, L"second"}};
    // Frames are left, top, width, height, while a Line is given by its two end points: 15,80 to
    // 215,80 comes back as left 15, top 80, width 200, height 0.
    const std::vector<std::vector<placed_shape>> expected = {
        {{"Text Box", 10, 20, 100, 30, "first text"}, {"Picture", 40, 50, 60, 45, ""}, {"Line", 15, 80, 200, 0, ""}},
        {{"Picture", 300, 400, 120, 90, ""}, {"Text Box", 1.5, 2.25, 30, 12, "second"}},
    };
    const auto pages = placed_shapes(write(layout));
    // The sizes are asserted, not just expected, because the loops index both lists with the same
    // numbers.
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        ASSERT_EQ(pages[p].size(), expected[p].size()) << "page " << p;
        for (std::size_t i = 0; i < pages[p].size(); ++i) {
            const placed_shape& got = pages[p][i];
            const placed_shape& want = expected[p][i];
            EXPECT_EQ(got.kind, want.kind) << p << "/" << i;
            // Positions are stored as whole EMU, 12700 to a point. One EMU is about 0.00008
            // points, so the tolerance lets a rounding by one unit pass but not by two.
            EXPECT_NEAR(got.left, want.left, 1e-4) << p << "/" << i;
            EXPECT_NEAR(got.top, want.top, 1e-4) << p << "/" << i;
            EXPECT_NEAR(got.width, want.width, 1e-4) << p << "/" << i;
            EXPECT_NEAR(got.height, want.height, 1e-4) << p << "/" << i;
            EXPECT_EQ(got.text, want.text) << p << "/" << i;
        }
    }
    // The pictures keep their pixels, in the order they were put in.
    const QSize sizes[] = {{12, 9}, {24, 18}};
    // Picture files are numbered from 1 through the whole document, not per page: the one on the
    // second page is image2.png.
    for (int i = 0; i < 2; ++i) {
        const std::string member = "word/media/image" + std::to_string(i + 1) + ".png";
        ASSERT_TRUE(members_.count(member)) << member;
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(QByteArray::fromStdString(members_[member]), "PNG")) << member;
        EXPECT_EQ(picture.size(), sizes[i]) << member;
        // PNG is lossless, so the red must come back exactly.
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red)) << member;
    }
}

// The layout is in points and the file in twips, 20 to a point: 595 becomes 11900 and the left
// margin of 11 becomes 220.
TEST_F(DocxWriterTest, PageSizeAndMarginsInTwips)
{
    WordLayout layout;
    layout.page_width = 595;
    // The half point shows that fractions survive the conversion: 841.5 gives 16830, where a
    // height cut to 841 would give 16820.
    layout.page_height = 841.5;
    // Four different margins, so that two swapped sides cannot go unnoticed.
    layout.margin_left = 11;
    layout.margin_top = 12;
    layout.margin_right = 13;
    layout.margin_bottom = 14;
    layout.pages.emplace_back();
    const auto* body = write(layout);
    const auto* section = body->FirstChildElement("w:sectPr");
    ASSERT_NE(section, nullptr);
    // The section properties must come after the page's paragraph in the body.
    EXPECT_EQ(section->PreviousSiblingElement("w:p") != nullptr, true);
    const auto* size = section->FirstChildElement("w:pgSz");
    EXPECT_STREQ(size->Attribute("w:w"), "11900");
    EXPECT_STREQ(size->Attribute("w:h"), "16830");
    EXPECT_EQ(size->Attribute("w:orient"), nullptr);
    const auto* margins = section->FirstChildElement("w:pgMar");
    EXPECT_STREQ(margins->Attribute("w:left"), "220");
    EXPECT_STREQ(margins->Attribute("w:top"), "240");
    EXPECT_STREQ(margins->Attribute("w:right"), "260");
    EXPECT_STREQ(margins->Attribute("w:bottom"), "280");
}

// Looks at the raw XML that placed_shapes hides: what the positions are relative to, their EMU
// values and the page breaks.
TEST_F(DocxWriterTest, ShapesAnchoredToTheParagraphOfTheirPage)
{
    WordLayout layout;
    layout.pages.resize(3);
    layout.pages[0].shapes.push_back(TextBox{{10, 20, 100, 30}, {}, {}, {}, L"first"});
    layout.pages[0].shapes.push_back(Line{10, 30, 110, 30, {}});
    layout.pages[1].shapes.push_back(Picture{{5, 6, 50, 40}, png_bytes(8, 6), {}});
    layout.pages[2].shapes.push_back(TextBox{{1, 2, 3, 4}, {}, {}, {}, L"third"});
    const auto* body = write(layout);
    const auto paragraphs = children(body, "w:p");
    ASSERT_EQ(paragraphs.size(), 3u);
    const std::size_t anchors_per_page[] = {2, 1, 1};
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        EXPECT_EQ(descendants(paragraphs[i], "wp:anchor").size(), anchors_per_page[i]) << i;
        // every page after the first begins on a new page
        const auto* properties = paragraphs[i]->FirstChildElement("w:pPr");
        // The && turns the pointers into a bool, so a paragraph without properties counts as
        // having no page break, which is what the first page must show.
        EXPECT_EQ(properties && properties->FirstChildElement("w:pageBreakBefore"), i > 0) << i;
    }
    const auto* anchor = descendants(paragraphs[0], "wp:anchor").front();
    EXPECT_STREQ(anchor->FirstChildElement("wp:positionH")->Attribute("relativeFrom"), "page");
    // Points times 12700: left 10 gives 127000, top 20 gives 254000, width 100 gives 1270000 and
    // height 30 gives 381000.
    EXPECT_STREQ(anchor->FirstChildElement("wp:positionH")->FirstChildElement("wp:posOffset")->GetText(), "127000");
    EXPECT_STREQ(anchor->FirstChildElement("wp:positionV")->FirstChildElement("wp:posOffset")->GetText(), "254000");
    EXPECT_STREQ(anchor->FirstChildElement("wp:extent")->Attribute("cx"), "1270000");
    EXPECT_STREQ(anchor->FirstChildElement("wp:extent")->Attribute("cy"), "381000");
    // the horizontal line: at its begin point, no height
    const auto* line = descendants(paragraphs[0], "wp:anchor").back();
    // The line was put in second, so it is the last anchor of its page; its y of 30 gives 381000.
    EXPECT_STREQ(line->FirstChildElement("wp:positionV")->FirstChildElement("wp:posOffset")->GetText(), "381000");
    EXPECT_STREQ(line->FirstChildElement("wp:extent")->Attribute("cy"), "0");
    // The std::string on the right makes this compare the characters and not two pointers.
    EXPECT_EQ(descendants(line, "a:prstGeom").front()->Attribute("prst"), std::string("line"));
    // the picture went in as PNG
    ASSERT_TRUE(members_.count("word/media/image1.png"));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(QByteArray::fromStdString(members_["word/media/image1.png"]), "PNG"));
    EXPECT_EQ(picture.size(), QSize(8, 6));
    EXPECT_NE(members_["word/_rels/document.xml.rels"].find("media/image1.png"), std::string::npos);
}

TEST_F(DocxWriterTest, OutlineFillAndFontOfATextBox)
{
    WordLayout layout;
    layout.pages.resize(1);
    Font font;
    // Colours hold red in the lowest byte, while the file wants RRGGBB: 0x0000FF is written as
    // FF0000, and the outline's 0xFF0000 as 0000FF.
    font.color = 0x0000FF;
    font.bold = font.italic = font.underline = font.strike = true;
    font.size = 16;
    font.face = L"DejaVu Sans";
    font.alignment = Alignment::center;
    layout.pages[0].shapes.push_back(
        TextBox{{0, 0, 10, 10}, Outline{0xFF0000, 2, DashStyle::dash, true}, Fill{0x00FF00, true}, font, L"A\nB\tC"});
    // The second box has its outline and fill switched off and no text, for the checks at the end
    // of the test.
    layout.pages[0].shapes.push_back(
        TextBox{{0, 0, 10, 10}, Outline{0, 1, DashStyle::solid, false}, Fill{0, false}, {}, L""});
    const auto* body = write(layout);
    const auto shapes = descendants(body, "wps:wsp");
    ASSERT_EQ(shapes.size(), 2u);

    const auto* outline = descendants(shapes[0], "a:ln").front();
    // The outline width is in EMU as well: 2 points times 12700.
    EXPECT_STREQ(outline->Attribute("w"), "25400");
    EXPECT_STREQ(descendants(outline, "a:srgbClr").front()->Attribute("val"), "0000FF");
    EXPECT_STREQ(descendants(outline, "a:prstDash").front()->Attribute("val"), "dash");
    const auto* properties = shapes[0]->FirstChildElement("wps:spPr");
    // Only direct children are followed, since the outline has a colour of its own deeper down
    // inside a:ln.
    EXPECT_STREQ(properties->FirstChildElement("a:solidFill")->FirstChildElement("a:srgbClr")->Attribute("val"),
                 "00FF00");
    const auto* body_properties = shapes[0]->FirstChildElement("wps:bodyPr");
    // The zeros have to be written out: DrawingML gives a text box nonzero insets when the
    // attributes are absent, which would shift the text.
    for (const char* inset : {"lIns", "tIns", "rIns", "bIns"})
        EXPECT_STREQ(body_properties->Attribute(inset), "0") << inset;

    const auto* run = descendants(shapes[0], "w:r").front();
    const auto* rpr = run->FirstChildElement("w:rPr");
    EXPECT_STREQ(rpr->FirstChildElement("w:rFonts")->Attribute("w:ascii"), "DejaVu Sans");
    for (const char* flag : {"w:b", "w:i", "w:strike", "w:u"})
        EXPECT_NE(rpr->FirstChildElement(flag), nullptr) << flag;
    EXPECT_STREQ(rpr->FirstChildElement("w:color")->Attribute("w:val"), "FF0000");
    // Word counts font sizes in half points, so 16 becomes 32.
    EXPECT_STREQ(rpr->FirstChildElement("w:sz")->Attribute("w:val"), "32");
    EXPECT_STREQ(descendants(shapes[0], "w:jc").front()->Attribute("w:val"), "center");
    const auto texts = descendants(run, "w:t");
    // The line break and the tab are elements of their own, so "A\nB\tC" splits into three texts
    // within a single run.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_STREQ(texts[0]->GetText(), "A");
    EXPECT_EQ(descendants(run, "w:br").size(), 1u);
    EXPECT_EQ(descendants(run, "w:tab").size(), 1u);

    // an invisible outline and fill
    const auto* hidden = shapes[1]->FirstChildElement("wps:spPr");
    EXPECT_NE(hidden->FirstChildElement("a:noFill"), nullptr);
    EXPECT_NE(hidden->FirstChildElement("a:ln")->FirstChildElement("a:noFill"), nullptr);
    // Empty text gives no run at all, not a run with an empty text.
    EXPECT_TRUE(descendants(shapes[1], "w:r").empty());
}

// Content that cannot be written is left out and the rest of the document still comes out
// well-formed.
TEST_F(DocxWriterTest, TextThatXmlCannotHoldAndUnreadablePictures)
{
    WordLayout layout;
    layout.pages.resize(1);
    // XML 1.0 does not allow the control characters 0x01 and 0x1F even when escaped, so they are
    // dropped; the angle brackets and the ampersand must come back unchanged after parsing.
    layout.pages[0].shapes.push_back(TextBox{{0, 0, 10, 10}, {}, {}, {}, std::wstring(L"a\x01<b>&\x1F") + L"\u00e9"});
    // Bytes that are no image, a path with no file and a pipe: three ways for a picture to be
    // unreadable.
    layout.pages[0].shapes.push_back(Picture{{0, 0, 10, 10}, {'n', 'o', 't'}, {}});
    layout.pages[0].shapes.push_back(Picture{{0, 0, 10, 10}, {}, dir_ / "missing.bmp"});
    // a pipe named as a picture file is not read (it would block)
    const auto pipe = dir_ / "pipe.bmp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    layout.pages[0].shapes.push_back(Picture{{0, 0, 10, 10}, {}, pipe});
    const auto* body = write(layout);
    EXPECT_STREQ(descendants(body, "w:t").front()->GetText(), "a<b>&\xC3\xA9");
    // Of the four shapes only the text box remains; an unreadable picture leaves no empty anchor
    // behind.
    EXPECT_EQ(descendants(body, "wp:anchor").size(), 1u);
    // rfind from position 0 can match only at the very start, so this asks whether the name begins
    // with the media folder.
    for (const auto& [name, data] : members_)
        EXPECT_EQ(name.rfind("word/media/", 0), std::string::npos) << name;
}

TEST_F(DocxWriterTest, AFolderThatIsNotThereFails)
{
    WordLayout layout;
    layout.pages.resize(1);
    // Filesystem errors of the standard library derive from std::runtime_error too, so either kind
    // satisfies this.
    EXPECT_THROW(write_docx(layout, dir_ / "no" / "such" / "out.docx"), std::runtime_error);
    // The failed write must not have created the missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

}  // namespace
