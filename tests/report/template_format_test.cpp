// Report templates read into items and bands and written back, with the
// value coding of the template format.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include "platform/ui/scripted_answers.h"
#include "platform/xml/document.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_items.h"
#include "report/lx_map_items.h"
#include "report/lx_report_section.h"
#include "report/lx_script_host.h"
#include "tests/report/report_fixture.h"

namespace {

using report_test::data_folder;

class TemplateFormatTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_report";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }
    ~TemplateFormatTest() override { CLxScriptHost::Close(); }

    // Loads a template text into a fresh report root.
    CLxReportSection& load(const std::string& text)
    {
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
        root = document.document_element();
        report_->Save(root);
        return document.to_text();
    }

    CLxRect& item(const std::wstring& name) { return *report_->FindByName(name); }

    std::unique_ptr<CLxReportSection> report_;
};

TEST_F(TemplateFormatTest, GeometryComesFromRightOrWidthAndStaysOnThePage)
{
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
    EXPECT_EQ(report.PageHeight(), 841);
    EXPECT_EQ(report.MarginLeft(), 20);
    EXPECT_EQ(report.MarginBottom(), 40);
    auto& all = dynamic_cast<CLxMapRect&>(item(L"all"));
    EXPECT_EQ(all.DrawType(), 3);
    EXPECT_EQ(all.Clipping(), 3);
    EXPECT_EQ(all.DrawStyle(), 1);
    EXPECT_TRUE(all.MarkFeature());
    auto& two = dynamic_cast<CLxMapRect&>(item(L"two"));
    EXPECT_EQ(two.DrawType(), 2);
    EXPECT_EQ(two.Clipping(), 1);
    EXPECT_TRUE(dynamic_cast<CLxImage&>(item(L"pic")).LockRatio());
    EXPECT_TRUE(dynamic_cast<CLxLine&>(item(L"line")).Horizontal());
    auto& red = item(L"red");
    EXPECT_EQ(dynamic_cast<CLxPropBrush*>(red.PropertyByTag(L"lxp_brush"))->color, 0x0000FFu);
    EXPECT_EQ(dynamic_cast<CLxPropPen*>(red.PropertyByTag(L"lxp_pen"))->color, 0x0000FFu);
    EXPECT_EQ(dynamic_cast<CLxPropPen*>(red.PropertyByTag(L"lxp_pen"))->style, 3);
    EXPECT_EQ(dynamic_cast<CLxPropFont*>(red.PropertyByTag(L"lxp_font"))->align, 6);

    const std::string text = saved();
    for (const char* written : {R"(drawtype="all")", R"(drawtype="2")", R"(markfeature="true")", R"(lockratio="true")",
                                R"(hor="true")", R"(unit="millimeter")", R"(clip="feature")", R"(color="255")",
                                R"(style="dushdot")"})
        EXPECT_NE(text.find(written), std::string::npos) << written;
}

TEST_F(TemplateFormatTest, AnUnknownUnitNameKeepsPoints)
{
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
    auto* format = dynamic_cast<CLxPropNumFormat*>(f.PropertyByTag(L"lxp_numformat"));
    EXPECT_EQ(format->thousands_separator, 0);
    EXPECT_EQ(format->decimal_digits, -1);
    EXPECT_EQ(format->rounding_step, 0.0001);

    const std::string text = saved();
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
    EXPECT_TRUE(answers.shown().empty());
    const auto& page = dynamic_cast<CLxSection&>(*report.FindChildByTag(L"lx_page"));
    ASSERT_EQ(page.Children().size(), 2u);
    EXPECT_EQ(dynamic_cast<CLxLabel&>(item(L"a")).Text(), L"A");
    EXPECT_EQ(dynamic_cast<CLxLabel&>(item(L"b")).Text(), L"B text");
    EXPECT_EQ(report.FindByName(L"g"), nullptr);
}

TEST_F(TemplateFormatTest, ItemsThatCannotLoadShowTheEngineErrorBox)
{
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
        ASSERT_EQ(answers.shown().size(), 1u) << c.element;
        EXPECT_EQ(answers.shown()[0].caption, L"COM ERROR");
        EXPECT_EQ(answers.shown()[0].text.rfind(c.text_start, 0), 0u) << c.element;
        EXPECT_NE(report_->FindByName(L"after"), nullptr);
    }
    auto* total = dynamic_cast<CLxTotalField*>(report_->FindByName(L"t"));
    (void)total;
}

TEST_F(TemplateFormatTest, PictureBytesTravelAsUpperCaseHexadecimal)
{
    QImage picture(20, 10, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    std::vector<std::uint8_t> stored(4 + static_cast<std::size_t>(bytes.size()));
    const auto n = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), stored.begin() + 4);
    const std::wstring hex = hex_of(stored);
    const std::string upper(hex.begin(), hex.end());
    std::string lower = upper;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    load("<lx_report><lx_page><lx_image name=\"up\"><lx_data>" + upper + "</lx_data></lx_image>" +
         "<lx_image name=\"low\"><lx_data>" + lower + "</lx_data></lx_image>" +
         "<lx_image name=\"cut\"><lx_data>" + upper.substr(0, 12) + "</lx_data></lx_image></lx_page></lx_report>");
    auto& up = dynamic_cast<CLxImage&>(item(L"up"));
    EXPECT_EQ(up.Picture().Width(), 20);
    EXPECT_EQ(up.Picture().Height(), 10);
    EXPECT_FALSE(dynamic_cast<CLxImage&>(item(L"low")).Picture().HoldsData());
    EXPECT_FALSE(dynamic_cast<CLxImage&>(item(L"cut")).Picture().HoldsData());
    EXPECT_NE(saved().find("<lx_data>" + upper + "</lx_data>"), std::string::npos);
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
         [&] { const auto h = hex_of(stored); return std::string(h.begin(), h.end()); }() +
         "</lx_data></lx_image></lx_page></lx_report>");
    auto& image = dynamic_cast<CLxImage&>(item(L"p"));
    EXPECT_EQ(image.PictureRect(image.Rect()), (LxRectD{0, 0, 100, 50}));
}

TEST_F(TemplateFormatTest, NumbersFormatByTheirNumericFormat)
{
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
        {0, 0, -1, 0.0001, VARIANT::make_null(), L"0"},
    };
    CLxPropNumFormat format(nullptr);
    for (const auto& c : cases) {
        format.thousands_separator = c.thousands;
        format.decimal_separator = c.decimal;
        format.decimal_digits = c.digits;
        format.rounding_step = c.step;
        EXPECT_EQ(format.Format(c.value), c.text) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(TemplateFormatTest, SampleTemplatesSurviveASaveAndReload)
{
    for (const char* name : {"feature_list.xml", "feature_sheet.xml", "summary_by_layer.xml"}) {
        xml::Document document;
        ASSERT_TRUE(document.load_file(data_folder() / name)) << name;
        report_ = std::make_unique<CLxReportSection>(std::make_unique<CArcDataSourceManager>());
        report_->Load(document.document_element());
        const std::string first = saved();
        load(first);
        EXPECT_EQ(saved(), first) << name;
    }
}

TEST_F(TemplateFormatTest, ANewReportHasTheFiveBandSkeleton)
{
    CLxReportSection report(std::make_unique<CArcDataSourceManager>());
    report.DefaultInit();
    EXPECT_EQ(report.Name(), L"New Report");
    const std::vector<std::pair<std::wstring, std::wstring>> bands = {{L"lx_rpheader", L"Report Header"},
                                                                      {L"lx_pgheader", L"Page Header"},
                                                                      {L"lx_page", L"Page Body"},
                                                                      {L"lx_pgfooter", L"Page Footer"},
                                                                      {L"lx_rpfooter", L"Page Footer"}};
    ASSERT_EQ(report.Children().size(), bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(report.Children()[i]->Tag(), bands[i].first);
        EXPECT_EQ(report.Children()[i]->Name(), bands[i].second);
    }
    EXPECT_EQ(report.Children()[2]->Rect(), (LxRectD{0, 130, 595, 210}));
}

}  // namespace
