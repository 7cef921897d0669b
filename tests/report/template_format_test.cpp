// Report templates read into items and bands and written back, with the
// value coding of the template format.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <array>
#include <fstream>
#include <map>

#include "platform/ui/scripted_answers.h"
#include "platform/xml/document.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_items.h"
#include "report/lx_map_items.h"
#include "report/lx_report_section.h"
#include "report/lx_script_host.h"
#include "report/lx_tables.h"
#include "tests/report/report_fixture.h"

namespace {

using report_test::data_folder;

// Loads report templates from text, checks the items, properties and values they produce, and
// saves them again to see what is written. A test puts a template into the fixture's report, finds
// items by name, changes them through their property rows if needed, and compares the saved text
// or loads it once more. Each load replaces the report, so references to items of the earlier one
// end with it. Further tests cover picture bytes, number formatting and a comparison of the sample
// templates with their saved form.
class TemplateFormatTest : public ::testing::Test {
protected:
    // A process may have only one Qt application object, so it is made when none exists yet and
    // kept to the end. Qt goes on using argc and argv, which is why they are static as well.
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_report";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }
    // Closes the host in the destructor's body, before the member report_ is destroyed.
    ~TemplateFormatTest() override { CLxScriptHost::Close(); }

    // Loads a template text into a fresh report root.
    CLxReportSection& load(const std::string& text)
    {
        // The assignment destroys the report of an earlier load, and with it every item and
        // property that a test still refers to.
        report_ = std::make_unique<CLxReportSection>(std::make_unique<CArcDataSourceManager>());
        xml::Document document;
        EXPECT_TRUE(document.load_text(text));
        report_->Load(document.document_element());
        return *report_;
    }

    // The report written into a new document.
    std::string saved()
    {
        xml::Document document;
        auto root = document.create_element(L"lx_report");
        document.set_document_element(root);
        // The root is taken from the document again once it has been set, so that Save writes into
        // the very tree that to_text prints.
        root = document.document_element();
        report_->Save(root);
        return document.to_text();
    }

    // The name must exist: an unknown one gives a null pointer, which is dereferenced here. Tests
    // that expect an item to be missing call FindByName themselves.
    CLxRect& item(const std::wstring& name) { return *report_->FindByName(name); }

    // Null until the first load, so a test has to load a template before it uses item or saved.
    std::unique_ptr<CLxReportSection> report_;
};

TEST_F(TemplateFormatTest, GeometryComesFromRightOrWidthAndStaysOnThePage)
{
    // Where both are given, right and bottom win over width and height, so the second case ends at
    // 50 and not at 110. The third is cut to the page of 595 by 841. The last reads an exponent:
    // 3.5e1 is 35, and 1.5 + 35 = 36.5.
    const struct {
        const char* attributes;
        LxRectD rect;
    } cases[] = {
        {R"(left="10" top="5" width="100" height="20")", {10, 5, 110, 25}},
        {R"(left="10" top="5" width="100" height="20" right="50" bottom="30")", {10, 5, 50, 30}},
        {R"(left="-5" top="-3" right="700" bottom="900")", {0, 0, 595, 841}},
        {R"(left="1.5" top="2.25" width="3.5e1" height="4")", {1.5, 2.25, 36.5, 6.25}},
    };
    for (const auto& c : cases) {
        load(std::string("<lx_report><lx_page><lx_label name=\"x\" ") + c.attributes + "/></lx_page></lx_report>");
        EXPECT_EQ(item(L"x").Rect(), c.rect) << c.attributes;
    }
}

TEST_F(TemplateFormatTest, AttributesReadByNumberOrTableName)
{
    auto& report = load(R"(<lx_report unit="Millimeter" pagewidth="210"><lx_page>
        <lx_map name="all" drawtype="ALL" clip="Feature" drawstyle="symbol" markfeature="yes"/>
        <lx_map name="two" drawtype="2" clip="unknown"/>
        <lx_image name="pic" lockratio="yes"/>
        <lx_line name="line" hor="7"/>
        <lx_label name="red"><lxp_brush color="Red"/><lxp_pen color="255" style="dushdot"/><lxp_font align="CENTER"/></lx_label>
      </lx_page></lx_report>)");
    EXPECT_EQ(report.Unit(), 5);
    EXPECT_EQ(report.PageWidth(), 210);
    // Only the page width is given; the height and the margins below are what the report has when
    // the template leaves them out.
    EXPECT_EQ(report.PageHeight(), 841);
    EXPECT_EQ(report.MarginLeft(), 20);
    EXPECT_EQ(report.MarginBottom(), 40);
    auto& all = dynamic_cast<CLxMapRect&>(item(L"all"));
    // Names are matched without regard to case: "ALL" and "Feature" both give 3, each from its own
    // table.
    EXPECT_EQ(all.DrawType(), 3);
    EXPECT_EQ(all.Clipping(), 3);
    EXPECT_EQ(all.DrawStyle(), 1);
    EXPECT_TRUE(all.MarkFeature());
    auto& two = dynamic_cast<CLxMapRect&>(item(L"two"));
    EXPECT_EQ(two.DrawType(), 2);
    // A name the table doesn't know isn't an error; the setting reads 1.
    EXPECT_EQ(two.Clipping(), 1);
    EXPECT_TRUE(dynamic_cast<CLxImage&>(item(L"pic")).LockRatio());
    // A number that isn't zero counts as true, so 7 makes the line horizontal and is saved as
    // "true".
    EXPECT_TRUE(dynamic_cast<CLxLine&>(item(L"line")).Horizontal());
    auto& red = item(L"red");
    // The name and the number reach the same value: "Red" for the brush and 255 for the pen are
    // both 0x0000FF, with red in the lowest byte.
    EXPECT_EQ(dynamic_cast<CLxPropBrush*>(red.PropertyByTag(L"lxp_brush"))->color, 0x0000FFu);
    EXPECT_EQ(dynamic_cast<CLxPropPen*>(red.PropertyByTag(L"lxp_pen"))->color, 0x0000FFu);
    EXPECT_EQ(dynamic_cast<CLxPropPen*>(red.PropertyByTag(L"lxp_pen"))->style, 3);
    EXPECT_EQ(dynamic_cast<CLxPropFont*>(red.PropertyByTag(L"lxp_font"))->align, 6);

    const std::string text = saved();
    // Saving settles on one spelling. Names come back in lower case, "yes" becomes "true" and
    // colours become numbers, while draw type 2 stays a number although 3 is written as "all".
    for (const char* written :
         {R"(drawtype="all")", R"(drawtype="2")", R"(markfeature="true")", R"(lockratio="true")", R"(hor="true")",
          R"(unit="millimeter")", R"(clip="feature")", R"(color="255")", R"(style="dushdot")"})
        EXPECT_NE(text.find(written), std::string::npos) << written;
}

// Names, expressions, paths and texts of any length load whole and are
// written back whole.
TEST_F(TemplateFormatTest, LongNamesExpressionsPathsAndTextsLoadWhole)
{
    const std::wstring name = L"n" + std::wstring(300, L'a');
    std::wstring visible = L"Page = 1";
    // Grows from 8 characters by 16 at a time and stops at 408, a long expression that is still
    // well formed.
    while (visible.size() < 400)
        visible += L" And Page = Page";
    const std::wstring file = L"/maps/" + std::wstring(300, L'p') + L".png";
    const std::wstring text = std::wstring(1500, L't');
    const std::wstring field = L"F" + std::wstring(300, L'f');
    // Copies character by character, which is enough because these texts are plain ASCII.
    const auto narrow = [](const std::wstring& wide) { return std::string(wide.begin(), wide.end()); };
    auto& report = load(R"(<lx_report><lx_page><lx_detail type="features"><lx_grpheader name="g" field=")" +
                        narrow(field) + R"("/><lx_label name=")" + narrow(name) + R"(" visible=")" +
                        narrow(visible) + R"(" text=")" + narrow(text) + R"("/><lx_image name="pic" file=")" +
                        narrow(file) + R"("/></lx_detail></lx_page></lx_report>)");
    CLxRect* label = report.FindByName(name);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->VisibleExpression(), visible);
    EXPECT_EQ(dynamic_cast<CLxLabel&>(*label).Text(), text);
    EXPECT_EQ(dynamic_cast<CLxGroupBase&>(item(L"g")).GroupField(), field);
    const std::string written = saved();
    // The quotes are part of the search, so a value that was cut short or run together with
    // something else isn't found.
    for (const std::wstring& whole : {name, visible, file, text, field})
        EXPECT_NE(written.find('"' + narrow(whole) + '"'), std::string::npos) << narrow(whole).substr(0, 20);
}

TEST_F(TemplateFormatTest, AnUnknownUnitNameKeepsPoints)
{
    // Unit 1 is points; an unknown name gives this instead of failing the load.
    EXPECT_EQ(load(R"(<lx_report unit="furlong"/>)").Unit(), 1);
}

TEST_F(TemplateFormatTest, PropertiesSaveTheirEntriesOnly)
{
    load(R"(<lx_report><lx_page><lx_field name="f" field="X">
        <lxp_brush color="Red" hatch="3" bkmode="2"/><lxp_font height="-14" italic="yes"/>
        <lxp_font height="-10"/></lx_field></lx_page></lx_report>)");
    auto& f = item(L"f");
    auto* font = dynamic_cast<CLxPropFont*>(f.PropertyByTag(L"lxp_font"));
    EXPECT_EQ(font->format.height, -10);  // the second element reloads the same font
    EXPECT_EQ(font->format.effects & 2u, 0u);  // an absent "italic" clears the bit
    EXPECT_EQ(dynamic_cast<CLxPropBrush*>(f.PropertyByTag(L"lxp_brush"))->hatch, 3);
    // The template has no such element, yet the field owns the property, filled with the values
    // checked below.
    auto* format = dynamic_cast<CLxPropNumFormat*>(f.PropertyByTag(L"lxp_numformat"));
    EXPECT_EQ(format->thousands_separator, 0);
    EXPECT_EQ(format->decimal_digits, -1);
    EXPECT_EQ(format->rounding_step, 0.0001);

    const std::string text = saved();
    // The hatch was read, as checked above, but isn't saved: the brush writes its colour and style
    // only. The font height of -10 is written without its sign.
    EXPECT_NE(text.find(R"(<lxp_brush color="255" style="Transparent"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(height="10")"), std::string::npos);
    EXPECT_NE(text.find(R"(italic="False")"), std::string::npos);
    EXPECT_EQ(text.find("hatch"), std::string::npos);
    EXPECT_EQ(text.find("lxp_general"), std::string::npos);
}

TEST_F(TemplateFormatTest, UnknownElementsAreSkippedAndTheRestLoads)
{
    ui::scripted_answers answers;
    auto& report = load(R"(<lx_report><lx_page><lx_gadget name="g"/><lx_label name="a" text="A"/>
        <lx_label name="b">B text</lx_label></lx_page></lx_report>)");
    // An element of unknown kind is passed over without a message box, unlike a known item with a
    // bad value.
    EXPECT_TRUE(answers.shown().empty());
    const auto& page = dynamic_cast<CLxSection&>(*report.FindChildByTag(L"lx_page"));
    ASSERT_EQ(page.Children().size(), 2u);
    EXPECT_EQ(dynamic_cast<CLxLabel&>(item(L"a")).Text(), L"A");
    // A label takes its text from the attribute or, as here, from the content of the element.
    EXPECT_EQ(dynamic_cast<CLxLabel&>(item(L"b")).Text(), L"B text");
    EXPECT_EQ(report.FindByName(L"g"), nullptr);
}

TEST_F(TemplateFormatTest, ItemsThatCannotLoadShowTheEngineErrorBox)
{
    // A total without its field, a total with an unknown function and a position that isn't a
    // number. The first two give one error code and the last another.
    const struct {
        const char* element;
        std::wstring text_start;
    } cases[] = {
        {R"(<lx_totalfield name="t" function="sum" resettype="page"/>)", L"Error:\nCode = 80004005\nCode meaning = "},
        {R"(<lx_totalfield name="t" function="median" field="x"/>)", L"Error:\nCode = 80004005\nCode meaning = "},
        {R"(<lx_label name="t" left="wide"/>)", L"Error:\nCode = 80020005\nCode meaning = "},
    };
    for (const auto& c : cases) {
        ui::scripted_answers answers;
        load(std::string("<lx_report><lx_page>") + c.element + "<lx_label name=\"after\"/></lx_page></lx_report>");
        // One box for each failed item, no more; the test stops otherwise, because the box is read
        // on the next lines.
        ASSERT_EQ(answers.shown().size(), 1u) << c.element;
        EXPECT_EQ(answers.shown()[0].caption, L"COM ERROR");
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves its remaining text open.
        EXPECT_EQ(answers.shown()[0].text.rfind(c.text_start, 0), 0u) << c.element;
        // The failed item must not end the load: the label that follows it in the template has to
        // be there.
        EXPECT_NE(report_->FindByName(L"after"), nullptr);
    }
    auto* total = dynamic_cast<CLxTotalField*>(report_->FindByName(L"t"));
    (void)total;
}

// The bytes of a red bitmap file.
std::vector<std::uint8_t> bitmap_file(int width, int height)
{
    // Painted in memory and saved into a byte buffer, so the tests depend on no picture file.
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

TEST_F(TemplateFormatTest, PictureBytesTravelAsUpperCaseHexadecimal)
{
    const std::vector<std::uint8_t> bytes = bitmap_file(20, 10);
    // A stored picture is a count of four bytes followed by the bytes of the file.
    std::vector<std::uint8_t> stored(4 + static_cast<std::size_t>(bytes.size()));
    const auto n = static_cast<std::uint32_t>(bytes.size());
    // The count goes in with its lowest byte first, whatever the machine: 300, for example,
    // becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), stored.begin() + 4);
    const std::wstring hex = hex_of(stored);
    const std::string upper(hex.begin(), hex.end());
    std::string lower = upper;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // The same picture three times: in upper case, in lower case, and cut after 12 digits. Those
    // are 6 bytes, the count and two bytes of the file, far fewer than the count promises. Only
    // the first one may load.
    load("<lx_report><lx_page><lx_image name=\"up\"><lx_data>" + upper + "</lx_data></lx_image>" +
         "<lx_image name=\"low\"><lx_data>" + lower + "</lx_data></lx_image>" + "<lx_image name=\"cut\"><lx_data>" +
         upper.substr(0, 12) + "</lx_data></lx_image></lx_page></lx_report>");
    auto& up = dynamic_cast<CLxImage&>(item(L"up"));
    EXPECT_EQ(up.Picture().Width(), 20);
    EXPECT_EQ(up.Picture().Height(), 10);
    EXPECT_FALSE(dynamic_cast<CLxImage&>(item(L"low")).Picture().HoldsData());
    EXPECT_FALSE(dynamic_cast<CLxImage&>(item(L"cut")).Picture().HoldsData());
    // The digits are saved exactly as they were read, so saving a template again leaves its
    // pictures unchanged.
    EXPECT_NE(saved().find("<lx_data>" + upper + "</lx_data>"), std::string::npos);
}

// Picture bytes from a damaged or hostile template: a count beyond the
// bytes at hand or beyond the size limit, or a bitmap whose pixels would lie
// outside its file, gives no picture; nothing is read past the data.
TEST_F(TemplateFormatTest, DamagedPicturesLoadAsNoPicture)
{
    const std::vector<std::uint8_t> bitmap = bitmap_file(20, 10);
    // Appends zero bytes after the complete bitmap. The picture itself stays valid, and only the
    // length of the data changes.
    auto padded = [&bitmap](std::size_t size) {
        std::vector<std::uint8_t> bytes = bitmap;
        bytes.resize(size, 0);
        return bytes;
    };
    // Bytes 10 to 13 of a bitmap file say where its pixels begin, lowest byte first. Overwriting
    // them sends the reader elsewhere while the rest of the file stays intact.
    auto with_offset = [&bitmap](std::uint32_t offset) {
        std::vector<std::uint8_t> bytes = bitmap;
        for (int i = 0; i < 4; ++i)
            bytes[10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
        return bytes;
    };
    // The count is kept apart from the bytes, so a case can state a length that doesn't match the
    // data that follows.
    struct Case {
        const char* what;
        std::uint32_t count;
        std::vector<std::uint8_t> bytes;  // after the count
        bool loads;
    };
    const auto size = static_cast<std::uint32_t>(bitmap.size());
    // The two cases at the size limit differ by one byte: 0xFFFFF, or 1048575, still loads and
    // 0x100000 doesn't. The last three keep the count right and change only where the pixels are
    // said to begin.
    const Case cases[] = {
        {"whole", size, bitmap, true},
        {"count of the largest file", 0xFFFFFFFFu, bitmap, false},
        {"count one byte beyond the data", size + 1, bitmap, false},
        {"count of nothing", 0, bitmap, false},
        {"bytes after the counted ones are left", size, padded(bitmap.size() + 100), true},
        {"file at the size limit", 0xFFFFF, padded(0xFFFFF), true},
        {"file one byte above the limit", 0x100000, padded(0x100000), false},
        {"pixels beyond the file", size, with_offset(size + 4096), false},
        {"pixels at the end of the file", size, with_offset(size), false},
        {"pixels inside the headers", size, with_offset(4), false},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to each failure inside the loop, including those raised in the
        // load helper.
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> stored(4);
        for (int i = 0; i < 4; ++i)
            stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.count >> (8 * i));
        stored.insert(stored.end(), c.bytes.begin(), c.bytes.end());
        const std::wstring hex = hex_of(stored);
        load("<lx_report><lx_page><lx_image name=\"p\"><lx_data>" + std::string(hex.begin(), hex.end()) +
             "</lx_data></lx_image></lx_page></lx_report>");
        const IDGImage& picture = dynamic_cast<CLxImage&>(item(L"p")).Picture();
        EXPECT_EQ(picture.HoldsData(), c.loads);
        // A refused picture must leave nothing behind: no size, no picture object and no data
        // element in the saved template.
        if (!c.loads) {
            EXPECT_EQ(picture.Width(), 0);
            EXPECT_EQ(picture.Picture(), nullptr);
            EXPECT_EQ(saved().find("lx_data"), std::string::npos);
            continue;
        }
        EXPECT_EQ(picture.Width(), 20);
        EXPECT_EQ(picture.Height(), 10);
        // Only the counted bytes are kept and written back.
        EXPECT_EQ(picture.StoredSize(), 4 + static_cast<std::size_t>(c.count));
    }
}

TEST_F(TemplateFormatTest, LockRatioKeepsThePictureShapeFromTheTopLeft)
{
    QImage picture(200, 100, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    std::vector<std::uint8_t> stored(4);
    const auto n = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    stored.insert(stored.end(), bytes.begin(), bytes.end());
    load("<lx_report><lx_page><lx_image name=\"p\" lockratio=\"true\" left=\"0\" top=\"0\" width=\"100\" "
         "height=\"300\"><lx_data>" +
         [&] {
             const auto h = hex_of(stored);
             return std::string(h.begin(), h.end());
         }() +
         "</lx_data></lx_image></lx_page></lx_report>");
    auto& image = dynamic_cast<CLxImage&>(item(L"p"));
    // The picture of 200 by 100 has to fit into 100 by 300. The width is the tighter side, so
    // everything is halved to 100 by 50, placed at the top left corner with the rest of the height
    // left empty.
    EXPECT_EQ(image.PictureRect(image.Rect()), (LxRectD{0, 0, 100, 50}));
}

TEST_F(TemplateFormatTest, NumbersFormatByTheirNumericFormat)
{
    // The value is rounded to the step first and then written with its digits: 3.14159 with step
    // 0.1 becomes 3.1 and shows as "3.10". With step 5, 12 goes to 10 and 13 to 15. A separator of
    // 0 means none for thousands but still a point before decimals. Digits of -1 leave whole
    // numbers plain and give 1.5 six decimals.
    const struct {
        wchar_t thousands, decimal;
        int digits;
        double step;
        VARIANT value;
        std::wstring text;
    } cases[] = {
        {L',', 0, -1, 0.0001, VARIANT(std::int32_t{1234567}), L"1,234,567"},
        {L',', 0, -1, 0.0001, VARIANT(std::int32_t{-1234}), L"-1,234"},
        {L',', 0, -1, 0.0001, VARIANT(std::int32_t{999}), L"999"},
        {0, 0, 0, 1, VARIANT(2.5), L"3"},
        {0, 0, 0, 5, VARIANT(12.0), L"10"},
        {0, 0, 0, 5, VARIANT(13.0), L"15"},
        {0, L'.', 2, 0.0001, VARIANT(3.14159), L"3.14"},
        {0, L'.', 2, 0.1, VARIANT(3.14159), L"3.10"},
        {0, L'.', 2, 1, VARIANT(3.14159), L"3.00"},
        {0, 0, 2, 0.0001, VARIANT(2.999), L"3.00"},
        {0, L',', 2, 0.0001, VARIANT(-0.5), L"-0,50"},
        {L' ', L'.', 1, 0.01, VARIANT(-12345.67), L"-12 345.7"},
        {0, 0, -1, 0.0001, VARIANT(1.5), L"1.500000"},
        {0, 0, -1, 0.0001, VARIANT(L"text"), L"text"},
        {0, 0, -1, 0.0001, VARIANT(true), L"true"},
        // a null value is blank, as an empty text is
        {0, 0, -1, 0.0001, VARIANT::make_null(), L""},
    };
    // Made without an owner, as formatting needs only the four settings. The object is shared by
    // all cases, so each case sets all four.
    CLxPropNumFormat format(nullptr);
    for (const auto& c : cases) {
        format.thousands_separator = c.thousands;
        format.decimal_separator = c.decimal;
        format.decimal_digits = c.digits;
        format.rounding_step = c.step;
        EXPECT_EQ(format.Format(c.value), c.text) << std::string(c.text.begin(), c.text.end());
    }
}

// A value as the template format reads it: names of the boolean and colour
// tables by their numbers, a font height by its size (either sign is the
// same size).
std::wstring read_as(const std::wstring& name, const std::wstring& value)
{
    int number = 0;
    // The colour table is asked only for the attribute named color, the boolean table for any
    // attribute. Two spellings of one value, such as "yes" and "True", then compare as the same
    // number.
    if ((name == L"color" && lx::table_value(lx::color_table, value.c_str(), number)) ||
        lx::table_value(lx::boolean_table, value.c_str(), number))
        return std::to_wstring(number);
    if (name == L"height" && value.starts_with(L"-"))
        return value.substr(1);
    return value;
}

// Where `written` lacks an element or attribute value of `given`: the
// elements of each tag are matched in their order.
void collect_losses(const xml::Element& given, const xml::Element& written, const std::wstring& path,
                    std::vector<std::wstring>& losses)
{
    // Goes through the given attributes only: one that is missing or changed is a loss, while one
    // that saving has added is not.
    for (const auto& [name, value] : given.attributes())
        if (!written.attribute(name) || read_as(name, *written.attribute(name)) != read_as(name, value))
            losses.push_back(path + L"@" + name + L"=\"" + value + L"\" became \"" +
                             written.attribute(name).value_or(L"(none)") + L"\"");
    // Counts the children met so far for each tag. The third lx_label is paired with the third
    // lx_label of the other side and reported as lx_label[2], whatever other elements stand
    // between them.
    std::map<std::wstring, std::size_t> seen;
    bool holds_text_blocks = false;
    for (const xml::Element& child : given.children()) {
        // Blocks of text (a script's lines) count by what they say together.
        if (child.attributes().empty() && child.children().empty()) {
            // Such a child isn't paired one to one, because saving may split the text into other
            // blocks; the joined text is compared after the loop.
            holds_text_blocks = true;
            continue;
        }
        const std::wstring tag = child.tag();
        const std::size_t index = seen[tag]++;
        std::vector<xml::Element> candidates;
        for (const xml::Element& other : written.children())
            if (other.tag() == tag)
                candidates.push_back(other);
        const std::wstring child_path = path + L"/" + tag + L"[" + std::to_wstring(index) + L"]";
        // Too few elements of this tag were written. The loss is noted once, without descending
        // into the missing element.
        if (index >= candidates.size())
            losses.push_back(child_path + L" is gone");
        else
            collect_losses(child, candidates[index], child_path, losses);
    }
    if (holds_text_blocks && given.text() != written.text())
        losses.push_back(path + L" says \"" + written.text() + L"\" for \"" + given.text() + L"\"");
}

TEST_F(TemplateFormatTest, SampleTemplatesKeepEveryItemAndValueThroughASaveAndReload)
{
    for (const char* name : {"feature_list.xml", "feature_sheet.xml", "summary_by_layer.xml"}) {
        xml::Document given;
        ASSERT_TRUE(given.load_file(data_folder() / name)) << name;
        // The file is read a second time as raw text, since load takes text, while the parsed copy
        // above stays as the yardstick.
        std::ifstream file(data_folder() / name, std::ios::binary);
        load(std::string(std::istreambuf_iterator<char>(file), {}));
        const std::string first = saved();
        // The saved text is loaded and saved again before the comparison, so a value that is
        // written in a form the loader can't read shows up as a loss too.
        load(first);
        xml::Document written;
        ASSERT_TRUE(written.load_text(saved())) << name;
        std::vector<std::wstring> losses;
        collect_losses(given.document_element(), written.document_element(), L"", losses);
        for (const std::wstring& loss : losses)
            ADD_FAILURE() << name << ": " << std::string(loss.begin(), loss.end());
    }
}

TEST_F(TemplateFormatTest, ANewReportHasTheFiveBandSkeleton)
{
    // Built apart from the fixture's report, since nothing is loaded here; DefaultInit alone has
    // to create the bands.
    CLxReportSection report(std::make_unique<CArcDataSourceManager>());
    report.DefaultInit();
    EXPECT_EQ(report.Name(), L"New Report");
    const std::vector<std::pair<std::wstring, std::wstring>> bands = {{L"lx_rpheader", L"Report Header"},
                                                                      {L"lx_pgheader", L"Page Header"},
                                                                      {L"lx_page", L"Page Body"},
                                                                      {L"lx_pgfooter", L"Page Footer"},
                                                                      {L"lx_rpfooter", L"Page Footer"}};
    // The test stops on a wrong number of bands, as the loop and the last check reach them by
    // index.
    ASSERT_EQ(report.Children().size(), bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(report.Children()[i]->Tag(), bands[i].first);
        EXPECT_EQ(report.Children()[i]->Name(), bands[i].second);
    }
    // The rectangle is left, top, right, bottom: the body takes the full page width and is 80
    // high, from 130 to 210.
    EXPECT_EQ(report.Children()[2]->Rect(), (LxRectD{0, 130, 595, 210}));
}

}  // namespace

namespace {

// The name stays empty, because SetEntry is told the row by its index and needs only the type and
// the value.
CLxPropEntry edited_text(const std::wstring& text)
{
    CLxPropEntry entry = make_entry(L"", L"", L"", lx_entry_text);
    entry.text = text;
    return entry;
}

// The same for a whole number, which has its own member in the entry, apart from the text.
CLxPropEntry edited_integer(int value)
{
    CLxPropEntry entry = make_entry(L"", L"", L"", lx_entry_integer);
    entry.integer = value;
    return entry;
}

// Row `row` as an editor gives it back after the user typed `text`: the
// row's own name and value table, with the typed text as its value.
CLxPropEntry typed_into(const CLxProperty& property, std::size_t row, const std::wstring& text)
{
    // Throws if the property has no such row, so a wrong index in a test shows up at once.
    CLxPropEntry entry = property.BuildEntries().at(row);
    // The type is changed to text whatever the row holds, so the property has to convert the typed
    // words itself, using the value table that came with the row.
    entry.type = lx_entry_text;
    entry.text = text;
    return entry;
}

// (name, caption, description, value as the editor shows it) of a property's entries.
std::vector<std::array<std::wstring, 4>> rows_of(const CLxProperty& property)
{
    std::vector<std::array<std::wstring, 4>> rows;
    const auto entries = property.BuildEntries();
    // The value comes from EntryText and not from the entry, because the entry holds a raw number
    // where the editor shows a name.
    for (std::size_t i = 0; i < entries.size(); ++i)
        rows.push_back({entries[i].name, entries[i].caption, entries[i].description, property.EntryText(i)});
    return rows;
}

}  // namespace

TEST_F(TemplateFormatTest, MapFrameRowsShowEditAndTravelWithTheTemplate)
{
    load(R"(<lx_report><lx_page><lx_map name="map" left="10" top="20" width="200" height="100"
        drawtype="all" clip="feature"/></lx_page></lx_report>)");
    auto& frame = dynamic_cast<CLxMapRect&>(item(L"map"));
    // This property is never written as an element of its own; its rows stand for the attributes
    // of the item itself.
    CLxProperty& general = *frame.PropertyByTag(L"lxp_general");
    // The order matters: the edits below address the rows by their position here, with drawstyle
    // at 5 and markfeature at 8.
    const std::vector<std::array<std::wstring, 4>> shown = {
        {L"name", L"Name", L"Item Name", L"map"},
        {L"left", L"Left", L"Horizontal item position", L"10"},
        {L"top", L"Top", L"Vertical item position", L"20"},
        {L"width", L"Width", L"Item Width", L"200"},
        {L"height", L"Height", L"Item Height", L"100"},
        {L"drawstyle", L"Drawing style", L"Drawing style", L"contour"},
        {L"drawtype", L"Drawing type", L"Map Drawing type", L"all"},
        {L"clip", L"Clipping type", L"Map clipping type", L"feature"},
        {L"markfeature", L"Mark Feature", L"Mark Feature", L"False"},
    };
    EXPECT_EQ(rows_of(general), shown);

    // Names from the row's table, numbers, and the boolean's display names.
    const struct {
        std::size_t row;
        CLxPropEntry value;
        std::wstring shown;
    } edits[] = {
        {5, typed_into(general, 5, L"Symbol"), L"symbol"},
        {6, edited_integer(1), L"selected"},
        {7, typed_into(general, 7, L"4"), L"window"},
        {8, typed_into(general, 8, L"true"), L"True"},
    };
    for (const auto& edit : edits) {
        EXPECT_TRUE(general.SetEntry(edit.row, edit.value)) << edit.row;
        EXPECT_EQ(general.EntryText(edit.row), edit.shown) << edit.row;
    }
    EXPECT_EQ(frame.DrawStyle(), 1);
    EXPECT_EQ(frame.DrawType(), 1);
    EXPECT_EQ(frame.Clipping(), 4);
    EXPECT_TRUE(frame.MarkFeature());

    // A value that does not convert changes nothing.
    EXPECT_FALSE(general.SetEntry(7, typed_into(general, 7, L"sideways")));
    EXPECT_FALSE(general.SetEntry(8, typed_into(general, 8, L"maybe")));
    // An entry marked as having no value is refused even though its type would suit the row.
    CLxPropEntry blank = make_entry(L"", L"", L"", lx_entry_integer | lx_entry_no_value);
    EXPECT_FALSE(general.SetEntry(5, blank));
    // The rows run from 0 to 8, so 9 is just past the end; it is refused without an exception.
    EXPECT_FALSE(general.SetEntry(9, edited_integer(1)));
    EXPECT_EQ(frame.Clipping(), 4);
    EXPECT_TRUE(frame.MarkFeature());
    EXPECT_EQ(frame.DrawStyle(), 1);

    // Edits by row name reach the same settings.
    CLxPropEntry by_name = typed_into(general, 6, L"ALL");
    // The row is found by the name that typed_into took over from row 6, which is drawtype; "ALL"
    // then gives 3.
    EXPECT_TRUE(general.SetEntryByName(by_name));
    EXPECT_EQ(frame.DrawType(), 3);

    const std::string text = saved();
    // One search for four neighbouring attributes also fixes the order in which the map frame
    // writes them.
    EXPECT_NE(text.find(R"(markfeature="true" clip="window" drawtype="all" drawstyle="symbol")"), std::string::npos)
        << text;
    // This destroys the report that frame and general belong to; neither may be used from here on,
    // so the map is looked up again.
    load(text);
    auto& reloaded = dynamic_cast<CLxMapRect&>(item(L"map"));
    EXPECT_EQ(reloaded.DrawStyle(), 1);
    EXPECT_EQ(reloaded.DrawType(), 3);
    EXPECT_EQ(reloaded.Clipping(), 4);
    EXPECT_TRUE(reloaded.MarkFeature());
}

TEST_F(TemplateFormatTest, GeometryRowsMoveOrStretchTheItem)
{
    load(
        R"(<lx_report><lx_page><lx_label name="t" left="10.75" top="20" width="50" height="30"/></lx_page></lx_report>)");
    CLxRect& label = item(L"t");
    CLxProperty& general = *label.PropertyByTag(L"lxp_general");
    EXPECT_EQ(general.EntryText(1), L"10");  // shown truncated
    // Each edit starts from the rectangle the one before left behind. Setting left to 100 moves
    // the right edge along to 150, while a width of 80 keeps left and puts the right edge at 180.
    const struct {
        std::size_t row;
        int value;
        LxRectD after;
    } edits[] = {
        {1, 100, {100, 20, 150, 50}},  // left moves, keeping the size
        {2, 5, {100, 5, 150, 35}},
        {3, 80, {100, 5, 180, 35}},  // width moves the right edge
        {4, 10, {100, 5, 180, 15}},
    };
    for (const auto& edit : edits) {
        EXPECT_TRUE(general.SetEntry(edit.row, edited_integer(edit.value)));
        EXPECT_EQ(label.Rect(), edit.after) << edit.row;
    }
    // An empty name is accepted but not kept; the item falls back to "Item", so it can still be
    // found by name.
    EXPECT_TRUE(general.SetEntry(0, edited_text(L"")));
    EXPECT_EQ(general.EntryText(0), L"Item");
}

TEST_F(TemplateFormatTest, TheSurroundsMarkerRowTakesAKnownMarkerWhichTheTemplateKeeps)
{
    load(R"(<lx_report><lx_page><lx_scaletext left="0" top="0" width="80" height="20"/></lx_page></lx_report>)");
    // The template gives no name, so the item is found under the one its kind supplies.
    auto& surround = dynamic_cast<CLxMapSurroundRect&>(item(L"Scale Text"));
    CLxProperty& general = *surround.PropertyByTag(L"lxp_general");
    const auto entries = general.BuildEntries();
    // The five rows for name and geometry, then the marker as row 5. The test stops otherwise,
    // because that row is read next.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[5].caption, L"Marker:");
    EXPECT_EQ(entries[5].description, L"Select map surraund marker");
    EXPECT_EQ(general.EntryText(5), L"North Arrow 49");
    // The first marker is not written, so templates that keep it stay as they were.
    EXPECT_EQ(saved().find("marker"), std::string::npos);
    // A name of no marker changes nothing.
    EXPECT_FALSE(general.SetEntry(5, edited_text(L"Compass Rose")));
    EXPECT_EQ(surround.Marker(), L"North Arrow 49");
    // A marker is chosen by name, so a number is refused; the edit that succeeds afterwards shows
    // that the row still works.
    EXPECT_FALSE(general.SetEntry(5, edited_integer(7)));
    // The case typed doesn't matter, but the marker's own spelling is stored, which is what the
    // next checks and the saved template show.
    EXPECT_TRUE(general.SetEntry(5, edited_text(L"compass star")));
    EXPECT_EQ(surround.Marker(), L"Compass Star");
    EXPECT_EQ(general.EntryText(5), L"Compass Star");
    const std::string text = saved();
    EXPECT_NE(text.find("marker=\"Compass Star\""), std::string::npos) << text;
    load(text);
    EXPECT_EQ(dynamic_cast<CLxMapSurroundRect&>(item(L"Scale Text")).Marker(), L"Compass Star");
}

TEST_F(TemplateFormatTest, DataSourceEntriesSetTheTableAndTheFilter)
{
    load(R"(<lx_report><lx_page><lx_detail name="d" type="dataset"><lxp_datasource dataset="old">
        <group field="A"/><group field="B"/></lxp_datasource></lx_detail></lx_page></lx_report>)");
    auto& source = dynamic_cast<CLxPropDataSource&>(*item(L"d").PropertyByTag(L"lxp_datasource"));
    // Each case lists both settings as they must stand afterwards, so an edit that reaches the
    // wrong one is caught. The filter keeps its value when row 3 is edited.
    const struct {
        std::size_t index;
        std::wstring value;
        bool accepted;
        std::wstring dataset, query;
    } edits[] = {
        {0, L"parcels", true, L"parcels", L""},
        {1, L"VALUE > 1000", true, L"parcels", L"VALUE > 1000"},
        {3, L"C;D", true, L"parcels", L"VALUE > 1000"},  // the lists are not edited as text
    };
    for (const auto& edit : edits) {
        EXPECT_EQ(source.SetEntry(edit.index, edited_text(edit.value)), edit.accepted) << edit.index;
        EXPECT_EQ(source.dataset, edit.dataset) << edit.index;
        EXPECT_EQ(source.query, edit.query) << edit.index;
    }
    // The edit of the list was accepted, yet the groups from the template still stand: A and B,
    // not C and D.
    EXPECT_EQ(source.EntryText(3), L"A;B");
    // An entry without a value must not wipe the table name; it is refused and "parcels" stays.
    EXPECT_FALSE(source.SetEntry(0, make_entry(L"", L"", L"", lx_entry_text | lx_entry_no_value)));
    EXPECT_EQ(source.dataset, L"parcels");

    const std::string text = saved();
    // The filter's greater-than sign has to be escaped inside the attribute, and the new table
    // name replaces "old".
    EXPECT_NE(text.find(R"(<lxp_datasource dataset="parcels" query="VALUE &gt; 1000">)"), std::string::npos) << text;
}

TEST_F(TemplateFormatTest, PropertyObjectsTakeEditedEntriesByTheirType)
{
    load(R"(<lx_report><lx_page><lx_field name="f" field="X"/></lx_page></lx_report>)");
    CLxRect& field = item(L"f");
    CLxPropEntry colour = make_entry(L"", L"", L"", lx_entry_color);
    // Green alone, which the font's colour row later shows as the decimal number 65280.
    colour.integer = 0x00FF00;
    CLxPropEntry yes = make_entry(L"", L"", L"", lx_entry_boolean);
    yes.integer = 1;
    // The cases run in order on one field, so a refused edit must still show the value set before
    // it: the brush stays at 255 after "Red". Of the typed ",;" only the first character becomes
    // the separator.
    const struct {
        const wchar_t* tag;
        std::size_t row;
        CLxPropEntry value;
        bool accepted;
        std::wstring shown;
    } edits[] = {
        {L"lxp_numformat", 0, typed_into(*field.PropertyByTag(L"lxp_numformat"), 0, L",;"), true, L","},
        {L"lxp_numformat", 2, edited_integer(2), true, L"2"},
        {L"lxp_numformat", 2, edited_text(L"many"), false, L"2"},
        {L"lxp_numformat", 3, edited_text(L"0.5"), true, L"0.500000"},
        {L"lxp_brush", 0, edited_text(L"255"), true, L"255"},
        {L"lxp_brush", 0, edited_text(L"Red"), false, L"255"},  // colour rows carry no names
        {L"lxp_brush", 1, typed_into(*field.PropertyByTag(L"lxp_brush"), 1, L"opaque"), true, L"Opaque"},
        {L"lxp_pen", 0, yes, true, L"0"},  // true is black
        {L"lxp_pen", 2, edited_integer(3), true, L"3"},
        {L"lxp_font", 0, edited_text(L"DejaVu Sans"), true, L"DejaVu Sans"},
        {L"lxp_font", 1, edited_integer(-14), true, L"14"},
        {L"lxp_font", 2, typed_into(*field.PropertyByTag(L"lxp_font"), 2, L"true"), true, L"True"},
        {L"lxp_font", 3, colour, false, L"False"},  // a colour is no boolean
        {L"lxp_font", 6, colour, true, L"65280"},
        {L"lxp_font", 7, typed_into(*field.PropertyByTag(L"lxp_font"), 7, L"center"), true, L"center"},
    };
    for (const auto& edit : edits) {
        CLxProperty& property = *field.PropertyByTag(edit.tag);
        EXPECT_EQ(property.SetEntry(edit.row, edit.value), edit.accepted) << edit.row;
        EXPECT_EQ(property.EntryText(edit.row), edit.shown) << edit.row;
    }
    auto& font = dynamic_cast<CLxPropFont&>(*field.PropertyByTag(L"lxp_font"));
    // The sign is kept in the property although the editor row and the saved template both show
    // 14.
    EXPECT_EQ(font.format.height, -14);
    // Only the lowest bit is set, for bold. The colour offered to row 3 was refused, so the italic
    // bit next to it stays clear.
    EXPECT_EQ(font.format.effects, 1u);
    EXPECT_EQ(dynamic_cast<CLxPropNumFormat&>(*field.PropertyByTag(L"lxp_numformat")).thousands_separator, L',');
    const std::string text = saved();
    EXPECT_NE(text.find(R"(<lxp_brush color="255" style="Opaque"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(font="DejaVu Sans" height="14" bold="True")"), std::string::npos) << text;
}
