// The callout tool in the desktop window: a layer's pattern set through its
// dialog, a click on a feature shows its values, the pin places the callout,
// and a saved document brings it back at the same place with the same text.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>

#include "tests/callout/callout_desktop_fixture.h"

namespace velkor::test {
namespace {

TEST_F(CalloutToolTest, PatternFromTheDialogClickSaveAndReopen)
{
    set_pattern_through_dialog(L"<b>%%FIELD(NAME)%%</b><br>Note: %%FIELD(NOTE)%%");
    choose_tool();
    click(device_of(2, 2));
    com::ptr<CCalloutElement> shown = preview();
    ASSERT_TRUE(shown);
    const std::wstring text = shown->body().plain_text();
    EXPECT_NE(text.find(L"Alpha well"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Note: <script>alert(1)</script>"), std::wstring::npos) << text;
    EXPECT_TRUE(shown->body().refused_addresses().empty());
    EXPECT_NEAR(shown->anchor()->X(), 2, 0.1);

    click(link_point(*shown, L"#convert"));
    EXPECT_FALSE(preview());
    auto placed = placed_callouts();
    ASSERT_EQ(placed.size(), 1u);
    const std::wstring html = placed[0]->text();
    const double x = placed[0]->anchor()->X(), y = placed[0]->anchor()->Y();
    const CalloutPlacement placement = placed[0]->placement();

    const std::filesystem::path file = dir_.path() / "callouts.mxd";
    window_->application().SaveAsDocument(file.wstring(), false);
    ASSERT_TRUE(window_->application().NewDocument(false, L""));
    EXPECT_TRUE(placed_callouts().empty());
    ASSERT_TRUE(window_->application().OpenDocument(file.wstring()));
    EXPECT_TRUE(window_->application().open_notes().empty());
    placed = placed_callouts();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->text(), html);
    EXPECT_DOUBLE_EQ(placed[0]->anchor()->X(), x);
    EXPECT_DOUBLE_EQ(placed[0]->anchor()->Y(), y);
    EXPECT_DOUBLE_EQ(placed[0]->placement().dxInch, placement.dxInch);
    EXPECT_DOUBLE_EQ(placed[0]->placement().dyInch, placement.dyInch);
    // The tool follows the reopened document (shown as at the start, so
    // that the placed callout does not cover the next feature).
    window_->canvas()->navigation()->zoom_to({-2, -2, 14, 10});
    draw();
    click(device_of(7, 6));
    ASSERT_TRUE(preview());
    EXPECT_NE(preview()->body().plain_text().find(L"Beta spring"), std::wstring::npos);
    // The layer's pattern came back with the document.
    ILayerPtr reopened = map()->Layer(0);
    ASSERT_TRUE(service().has_settings(reopened));
    EXPECT_EQ(service().settings_for_layer(reopened).expressionPattern,
              L"<b>%%FIELD(NAME)%%</b><br>Note: %%FIELD(NOTE)%%");
}

TEST_F(CalloutToolTest, TwoCalloutsOnTheMapInAPicture)
{
    choose_tool();
    ASSERT_TRUE(place_callout_at(2, 2));
    ASSERT_TRUE(place_callout_at(7, 6));
    EXPECT_EQ(placed_callouts().size(), 2u);
    window_->canvas()->redraw();
    draw();
    const auto folder = std::filesystem::path(VELKOR_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window_->canvas()->picture().save(QString::fromStdString((folder / "callout_map.png").string())));

    // An export of the same extent at 300 dpi shows the balloons at the same
    // size on the page, so with about (300/96)^2 as many body pixels.
    const auto body_pixels = [this](double dpi) {
        const int width = int(8 * dpi), height = int(6 * dpi);
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        carto::MapDrawRequest request;
        request.map = map();
        request.extent = window_->document()->ActiveView()->Extent();
        request.frame = {0, 0, width, height};
        request.dpi = dpi;
        EXPECT_TRUE(carto::draw_map(painter, request));
        painter.end();
        long count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += image.pixel(x, y) == qRgb(255, 255, 223);
        return count;
    };
    const long screen = body_pixels(96);
    const long print = body_pixels(300);
    EXPECT_GT(screen, 1000);
    EXPECT_GT(print, 5 * screen);
}

TEST_F(CalloutToolTest, CloseLinkDiscardsThePreviewAndAClickBesideFeaturesKeepsIt)
{
    choose_tool();
    click(device_of(7, 6));
    com::ptr<CCalloutElement> shown = preview();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->body().plain_text().find(L"<img src=\"http://example.invalid/x.png\">"), std::wstring::npos);
    EXPECT_TRUE(shown->body().refused_addresses().empty());
    click(device_of(-1.5, 9.5));
    EXPECT_EQ(preview().get(), shown.get());
    click(link_point(*shown, L"#close"));
    EXPECT_FALSE(preview());
    EXPECT_TRUE(placed_callouts().empty());
    // A new document takes the preview with the old one.
    click(device_of(7, 6));
    ASSERT_TRUE(preview());
    ASSERT_TRUE(window_->application().NewDocument(false, L""));
    EXPECT_FALSE(preview());
}

}  // namespace
}  // namespace velkor::test
