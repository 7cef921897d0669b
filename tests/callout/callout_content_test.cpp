// The content builder: field values and names are shown as text, never as
// markup, and the body fetches nothing but its own pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "callout/content_builder.h"
#include "callout/element_html.h"

namespace velkor {
namespace {

// Laying text out needs the application's fonts.
class CalloutBody : public ::testing::Test {
protected:
    static inline char name_[] = "test_callout";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    QApplication application_{argc_, argv_};
};

CalloutFeature hostile_feature()
{
    CalloutFeature feature;
    feature.feature_name = L"<i>name</i>";
    feature.values = {
        {L"SCRIPT", 4, L"<script>alert(1)</script>"},
        {L"LINK", 4, L"<a href=\"file:///etc/passwd\">secret</a>"},
        {L"IMAGE", 4, L"<img src=\"http://example.invalid/x.png\">"},
    };
    return feature;
}

TEST_F(CalloutBody, HostileFieldValuesAreShownAsTextAndLoadNothing)
{

    LayerCalloutSettings settings;
    settings.patternMode = pattern_expression;
    settings.expressionPattern = L"%%FEATURENAME%%|%%FIELD(SCRIPT)%%|%%FIELD(LINK)%%|%%FIELD(IMAGE)%%";
    const CalloutFeature feature = hostile_feature();
    std::wstring html = CalloutFrameHead(false) + choose_callout_body(settings, feature) + CalloutFrameTail();
    SubstitutePlaceholders(html, feature, 12.5, -3);
    EXPECT_EQ(html.find(L"<script"), std::wstring::npos);
    EXPECT_EQ(html.find(L"<a href=\"file:"), std::wstring::npos);
    EXPECT_EQ(html.find(L"<img src=\"http:"), std::wstring::npos);

    CElementHTMLite body;
    ASSERT_TRUE(body.LoadHtml(html));
    body.Layout(400, 200);
    const std::wstring shown = body.plain_text();
    EXPECT_NE(shown.find(L"<script>alert(1)</script>"), std::wstring::npos) << shown;
    EXPECT_NE(shown.find(L"<a href=\"file:///etc/passwd\">secret</a>"), std::wstring::npos);
    EXPECT_NE(shown.find(L"<img src=\"http://example.invalid/x.png\">"), std::wstring::npos);
    EXPECT_NE(shown.find(L"<i>name</i>"), std::wstring::npos);
    // Only the close picture was asked for, and it is the body's own.
    EXPECT_TRUE(body.refused_addresses().empty());
}

TEST_F(CalloutBody, AddressesOutsideTheCalloutAreRefused)
{
    // A user's pattern may name pictures; only the callout's own resolve.
    CElementHTMLite body;
    body.LoadHtml(
        L"<img src=\"file:///etc/hostname\"><img src=\"http://example.invalid/a.png\"><img src=\"res:close.png\">");
    body.Layout(300, 100);
    QImage target(300, 100, QImage::Format_ARGB32);
    QPainter painter(&target);
    body.Render(painter, QRect(0, 0, 300, 100));
    EXPECT_EQ(body.refused_addresses(),
              (std::vector<std::wstring>{L"file:///etc/hostname", L"http://example.invalid/a.png"}));
}

TEST(CalloutContent, PatternsAndColours)
{
    EXPECT_EQ(HtmlColor(255), L"#ff0000");
    EXPECT_EQ(HtmlColor(0x00FF0000), L"#0000ff");
    EXPECT_EQ(HtmlColor(0x000A0B0C), L"#0c0b0a");

    LayerCalloutSettings settings;
    CalloutField field;
    field.fieldName = L"NAME";
    field.caption = L"Name";
    field.font.lfHeight = -11;
    field.font.lfWeight = 700;
    settings.fields = {field};
    MakeFieldListPattern(settings);
    EXPECT_NE(settings.fieldListPattern.find(L"font-size: 11dpt;"), std::wstring::npos);
    EXPECT_NE(settings.fieldListPattern.find(L"<strong>%%FIELD(NAME)%%</strong>"), std::wstring::npos);

    // A value holding its own key or another placeholder is not replaced again.
    CalloutFeature feature;
    feature.values = {{L"A", 4, L"%%FIELD(A)%% %%X%%"}};
    std::wstring text = L"[%%X%%][%%FIELD(A)%%]";
    SubstitutePlaceholders(text, feature, 12.5, 0);
    EXPECT_EQ(text, L"[12.500000][%%FIELD(A)%% %%X%%]");

    // FromField without a value and without fallback: the default pattern.
    LayerCalloutSettings from_field;
    from_field.patternMode = pattern_from_field;
    from_field.patternField = L"MISSING";
    from_field.fallbackToPattern = false;
    EXPECT_EQ(choose_callout_body(from_field, feature), default_callout_pattern);
}

}  // namespace
}  // namespace velkor
