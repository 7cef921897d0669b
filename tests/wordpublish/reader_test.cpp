// The rendered report read into pages and shapes: geometry, pens, brushes,
// fonts, texts, pictures, lines and page breaks.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/com/com_error.h"
#include "platform/xml/document.h"
#include "wordpublish/embedded_picture.h"
#include "wordpublish/rendered_report_reader.h"

namespace {

using namespace quillfen;

// The parse check is an EXPECT because ASSERT cannot be used in a function that returns a value.
// After a failed parse the reader still runs, and the failure message shows the offending text.
WordLayout read(const std::string& text)
{
    xml::Document document;
    EXPECT_TRUE(document.load_text(text)) << text;
    return read_rendered_report(document);
}

// The only shape of a one-page report made of `item`.
template <class S>
S only_shape(const std::string& item)
{
    // The closing breakpage ends the page, so a well-read report has exactly one page holding the
    // shape under test.
    const WordLayout layout = read("<lx_report>" + item + "<breakpage/></lx_report>");
    EXPECT_EQ(layout.pages.size(), 1u) << item;
    // at() throws when there is no page, which gtest reports as a failure of that test instead of
    // reading past the end.
    EXPECT_EQ(layout.pages.at(0).shapes.size(), 1u) << item;
    // The pointer leads into `layout`, so the layout has to be a named local and the shape is
    // copied out before the function returns.
    const S* shape = std::get_if<S>(&layout.pages.at(0).shapes.at(0));
    EXPECT_NE(shape, nullptr) << item;
    // A shape of another type yields a default S, so the caller can go on comparing fields after
    // the failure has been recorded.
    return shape ? *shape : S{};
}

TEST(RenderedReportReader, FramesFromRightAndBottomOrWidthAndHeight)
{
    // Right and bottom win over width and height: right 70 less left 10 gives 60, bottom 45 less
    // top 5 gives 40, and the 999s are ignored. A right of 0 counts as not given, so the first
    // case falls back to width 50. Absent attributes read as 0.
    const struct {
        std::string item;
        Frame frame;
    } cases[] = {
        {R"(<lx_label left="10" top="5" right="0" width="50" height="20"/>)", {10, 5, 50, 20}},
        {R"(<lx_label left="10" top="5" width="50" height="20"/>)", {10, 5, 50, 20}},
        {R"(<lx_label left="10" top="5" right="70" bottom="45" width="999" height="999"/>)", {10, 5, 60, 40}},
        {R"(<lx_label left="1.5" top="2.25" width="0.5" height="0"/>)", {1.5, 2.25, 0.5, 0}},
        {R"(<lx_label/>)", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Frame f = only_shape<TextBox>(c.item).frame;
        EXPECT_DOUBLE_EQ(f.left, c.frame.left) << c.item;
        EXPECT_DOUBLE_EQ(f.top, c.frame.top) << c.item;
        EXPECT_DOUBLE_EQ(f.width, c.frame.width) << c.item;
        EXPECT_DOUBLE_EQ(f.height, c.frame.height) << c.item;
    }
}

TEST(RenderedReportReader, TextBoxElementsAndTheirTexts)
{
    for (const char* tag : {"lx_rect", "lx_field", "lx_label", "lx_script", "lx_totalfield"}) {
        // The frame is the same for the five tags, and the entity in the text shows that the
        // reader receives unescaped XML text.
        const TextBox box = only_shape<TextBox>(std::string("<") + tag +
                                                R"( text="Parcel &amp; Co" left="1" top="2" width="3" height="4"/>)");
        EXPECT_EQ(box.text, L"Parcel & Co") << tag;
    }
    // without "text" the box is still made, empty; the text is cut at 1023 characters
    EXPECT_EQ(only_shape<TextBox>(R"(<lx_label left="1"/>)").text, L"");
    // 1500 characters go in and 1023 must come out, so the cut is tested well past the limit.
    const TextBox longer = only_shape<TextBox>("<lx_label text=\"" + std::string(1500, 'x') + "\"/>");
    EXPECT_EQ(longer.text, std::wstring(1023, L'x'));
    // elements that make nothing
    for (const char* tag : {"lx_northarrow", "lx_legend", "lx_scalebar", "lx_scaletext", "lx_section", "lxp_font"}) {
        // These elements get a full frame, so a missing shape is due to the tag and not to missing
        // geometry. only_shape cannot serve here because it expects one shape.
        const WordLayout layout = read(std::string("<lx_report><") + tag +
                                       R"( left="1" top="1" width="5" height="5"/><breakpage/></lx_report>)");
        EXPECT_TRUE(layout.pages.at(0).shapes.empty()) << tag;
    }
}

TEST(RenderedReportReader, PenBrushAndFont)
{
    // The style names are matched as spelled here, "dush" included. "null" keeps the outline but
    // makes it invisible, and an unknown style such as "7" falls back to a visible solid line.
    const struct {
        std::string pen;
        bool visible;
        DashStyle dash;
    } pens[] = {
        {R"(style="solid")", true, DashStyle::solid},
        {R"(style="dush")", true, DashStyle::dash},
        {R"(style="dot")", true, DashStyle::round_dot},
        {R"(style="dushdot")", true, DashStyle::dash_dot},
        {R"(style="dushdotdot")", true, DashStyle::dash_dot_dot},
        {R"(style="null")", false, DashStyle::solid},
        {R"(style="7")", true, DashStyle::solid},
    };
    for (const auto& c : pens) {
        const TextBox box =
            only_shape<TextBox>("<lx_label><lxp_pen color=\"Blue\" width=\"3\" " + c.pen + "/></lx_label>");
        // ASSERT stops the test here, because the lines below dereference the optional.
        ASSERT_TRUE(box.outline) << c.pen;
        EXPECT_EQ(box.outline->visible, c.visible) << c.pen;
        EXPECT_EQ(box.outline->dash, c.dash) << c.pen;
        EXPECT_DOUBLE_EQ(box.outline->weight, 3) << c.pen;
        // Colours are COLORREF values with blue in the high byte, so "Blue" is 0xFF0000 and,
        // further down, "Red" is 0x0000FF.
        EXPECT_EQ(box.outline->color, 0xFF0000u) << c.pen;
    }
    // A transparent brush gives a fill that is present but invisible. That differs from having no
    // brush, where the optional stays empty and the writer applies its default.
    const TextBox transparent =
        only_shape<TextBox>(R"(<lx_label><lxp_brush style="Transparent" color="255"/></lx_label>)");
    ASSERT_TRUE(transparent.fill);
    EXPECT_FALSE(transparent.fill->visible);
    const TextBox opaque = only_shape<TextBox>(R"(<lx_label><lxp_brush style="Opaque" color="255"/></lx_label>)");
    ASSERT_TRUE(opaque.fill);
    EXPECT_TRUE(opaque.fill->visible);
    EXPECT_EQ(opaque.fill->color, 255u);

    // Without child elements the three optionals stay empty, which lets the writer tell "not
    // given" from "given as default".
    const TextBox plain = only_shape<TextBox>(R"(<lx_label text="a"/>)");
    EXPECT_FALSE(plain.font);
    EXPECT_FALSE(plain.outline);
    EXPECT_FALSE(plain.fill);

    // The sign of the height is dropped, so -16 and 9 give sizes 16 and 9, and a missing height
    // gives 12. The flag italic="yes" must stay false, which pins that "yes" is not taken as true.
    const struct {
        std::string font;
        Alignment alignment;
        bool bold, italic, underline, strike;
        double size;
    } fonts[] = {
        {R"(align="center" bold="true" height="-16")", Alignment::center, true, false, false, false, 16},
        {R"(align="right" italic="yes" underline="true" height="9")", Alignment::right, false, true, true, false, 9},
        {R"(align="left" strike="true")", Alignment::left, false, false, false, true, 12},
    };
    for (const auto& c : fonts) {
        const TextBox box =
            only_shape<TextBox>("<lx_label><lxp_font font=\"DejaVu Sans\" color=\"Red\" " + c.font + "/></lx_label>");
        ASSERT_TRUE(box.font) << c.font;
        EXPECT_EQ(box.font->alignment, c.alignment) << c.font;
        EXPECT_EQ(box.font->bold, c.bold) << c.font;
        EXPECT_EQ(box.font->italic, c.italic) << c.font;
        EXPECT_EQ(box.font->underline, c.underline) << c.font;
        EXPECT_EQ(box.font->strike, c.strike) << c.font;
        EXPECT_DOUBLE_EQ(box.font->size, c.size) << c.font;
        EXPECT_EQ(box.font->face, L"DejaVu Sans") << c.font;
        EXPECT_EQ(box.font->color, 0x0000FFu) << c.font;
    }
}

TEST(RenderedReportReader, LinesRunThroughTheMiddleOfTheirFrame)
{
    // A horizontal line takes the middle of top and bottom: (20 + 40) / 2 = 30. A vertical one
    // takes the middle of left and right: (10 + 110) / 2 = 60. Without "hor" the line is vertical,
    // and width and height serve as usual: 10 + 4 / 2 = 12, ending at 20 + 100 = 120.
    const struct {
        std::string item;
        double x1, y1, x2, y2;
    } cases[] = {
        {R"(<lx_line hor="true" left="10" right="110" top="20" bottom="40"/>)", 10, 30, 110, 30},
        {R"(<lx_line hor="false" left="10" right="110" top="20" bottom="40"/>)", 60, 20, 60, 40},
        {R"(<lx_line left="10" width="4" top="20" height="100"/>)", 12, 20, 12, 120},
    };
    for (const auto& c : cases) {
        const Line line = only_shape<Line>(c.item);
        EXPECT_DOUBLE_EQ(line.begin_x, c.x1) << c.item;
        EXPECT_DOUBLE_EQ(line.begin_y, c.y1) << c.item;
        EXPECT_DOUBLE_EQ(line.end_x, c.x2) << c.item;
        EXPECT_DOUBLE_EQ(line.end_y, c.y2) << c.item;
        // No pen element means no outline, just as for text boxes.
        EXPECT_FALSE(line.outline) << c.item;
    }
    // Top and bottom are left out on purpose of the check: the pen must be read even when the
    // frame is incomplete.
    const Line styled =
        only_shape<Line>(R"(<lx_line hor="true" left="0" right="9"><lxp_pen style="dot" width="2"/></lx_line>)");
    ASSERT_TRUE(styled.outline);
    EXPECT_EQ(styled.outline->dash, DashStyle::round_dot);
}

TEST(RenderedReportReader, PicturesFromEmbeddedDataOrTheMapFile)
{
    // "ABC" stored as its byte count and bytes
    const Picture image = only_shape<Picture>(
        R"(<lx_image left="1" top="2" width="3" height="4"><lx_data>03000000414243</lx_data></lx_image>)");
    // The count 03000000 is little-endian, so it stands for 3 bytes, and 41 42 43 are the letters.
    EXPECT_EQ(image.content, (std::vector<unsigned char>{'A', 'B', 'C'}));
    // The map picture keeps the path as given and leaves the content empty, which makes the writer
    // load from the file later.
    const Picture map =
        only_shape<Picture>(R"(<lx_map href="/tmp/vlkr1234.tmp" left="1" top="2" width="3" height="4"/>)");
    EXPECT_EQ(map.file, std::filesystem::path("/tmp/vlkr1234.tmp"));
    EXPECT_TRUE(map.content.empty());
    // A picture without a usable source makes no shape at all: no href, an empty href, no data
    // element, or data whose count of 4 is larger than the single byte that follows.
    for (const char* item : {R"(<lx_map left="1" top="2" width="3" height="4"/>)", R"(<lx_map href=""/>)",
                             R"(<lx_image left="1"/>)", R"(<lx_image><lx_data>0400000041</lx_data></lx_image>)"}) {
        const WordLayout layout = read(std::string("<lx_report>") + item + "<breakpage/></lx_report>");
        EXPECT_TRUE(layout.pages.at(0).shapes.empty()) << item;
    }
}

TEST(RenderedReportReader, EmbeddedPictureData)
{
    using bytes = std::vector<unsigned char>;
    // The first eight digits are a little-endian byte count that must match the data exactly. Line
    // breaks between digits are skipped and lower-case digits are accepted. A count of 0 decodes
    // to an empty vector, which is a success and differs from the nullopt of malformed input.
    const struct {
        const wchar_t* hex;
        std::optional<bytes> decoded;
    } cases[] = {
        {L"0200000041FF", bytes{0x41, 0xFF}},
        {L"02000000\n41ff", bytes{0x41, 0xFF}},
        {L"00000000", bytes{}},
        {L"0300000041FF", std::nullopt},  // count larger than the data
        {L"0100000041FF", std::nullopt},  // count smaller than the data
        {L"020000004", std::nullopt},  // odd digit count
        {L"0200000041GG", std::nullopt},
        {L"020000", std::nullopt},
        {L"", std::nullopt},
    };
    // The wide digits are narrowed for the failure message one by one, which works because the
    // cases are plain ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(decode_embedded_picture(c.hex), c.decoded) << std::string(c.hex, c.hex + std::wcslen(c.hex));
}

// The order of the fields matters, since the tests fill it by position: size first, then left,
// top, right and bottom margins.
struct PageSetup {
    double width, height, left, top, right, bottom;
};

void expect_page_setup(const WordLayout& layout, const PageSetup& expected)
{
    EXPECT_DOUBLE_EQ(layout.page_width, expected.width);
    EXPECT_DOUBLE_EQ(layout.page_height, expected.height);
    EXPECT_DOUBLE_EQ(layout.margin_left, expected.left);
    EXPECT_DOUBLE_EQ(layout.margin_top, expected.top);
    EXPECT_DOUBLE_EQ(layout.margin_right, expected.right);
    EXPECT_DOUBLE_EQ(layout.margin_bottom, expected.bottom);
}

TEST(RenderedReportReader, OnePagePerBreakpage)
{
    // The page values all differ, so two attributes swapped by the reader would show up.
    const WordLayout three = read(
        R"(<lx_report pagewidth="595" pageheight="841" marginleft="11" margintop="12" marginright="13" marginbottom="14">
        <lx_label text="1a"/><lx_label text="1b"/><breakpage/>
        <lx_label text="2a"/><breakpage/>
        <breakpage/>
        <lx_label text="after"/></lx_report>)");
    // The count is asserted first because operator[] on the vector does not check its index.
    ASSERT_EQ(three.pages.size(), 3u);
    EXPECT_EQ(three.pages[0].shapes.size(), 2u);
    EXPECT_EQ(three.pages[1].shapes.size(), 1u);
    // an empty page, and what follows the last break stays on the last page
    ASSERT_EQ(three.pages[2].shapes.size(), 1u);
    // Three breaks make three pages. The label after the last break joins the third page, which
    // was empty, instead of opening a fourth.
    EXPECT_EQ(std::get<TextBox>(three.pages[2].shapes[0]).text, L"after");
    expect_page_setup(three, {595, 841, 11, 12, 13, 14});

    // no break and no page attributes: one page of the defaults
    const WordLayout bare = read(R"(<lx_report><lx_label text="x"/></lx_report>)");
    ASSERT_EQ(bare.pages.size(), 1u);
    EXPECT_EQ(bare.pages[0].shapes.size(), 1u);
    // Page size 200 by 400 and margins of 20 and 40 are the defaults the reader falls back to.
    expect_page_setup(bare, {200, 400, 20, 40, 20, 40});
}

TEST(RenderedReportReader, AnotherRootTakesThePageFromItsFirstPenAndWalksEveryLevel)
{
    // The root is not lx_report, so the page comes from the pen: 300, 500 and left margin 5, with
    // the other margins at their defaults. The pagewidth of 1 on the label must be ignored, and
    // the label is found two levels down.
    const WordLayout layout = read(R"(<lx_section><lx_band><lx_label text="deep" pagewidth="1">
        <lxp_pen pagewidth="300" pageheight="500" marginleft="5"/></lx_label></lx_band></lx_section>)");
    expect_page_setup(layout, {300, 500, 5, 40, 20, 40});
    ASSERT_EQ(layout.pages.at(0).shapes.size(), 1u);
    EXPECT_EQ(std::get<TextBox>(layout.pages[0].shapes[0]).text, L"deep");
}

TEST(RenderedReportReader, ALengthThatIsNoNumberFails)
{
    xml::Document document;
    // Parsing is asserted apart from reading, so the exception expected below can come only from
    // the reader meeting "ten".
    ASSERT_TRUE(document.load_text(R"(<lx_report><lx_label left="ten"/><breakpage/></lx_report>)"));
    EXPECT_THROW(read_rendered_report(document), _com_error);
}

}  // namespace
