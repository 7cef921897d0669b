// Command pictures: one SVG document serves the light and the dark palette,
// and what cannot be drawn gives no icon rather than an empty square.
#include "platform/ui/picture_icon.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include "tests/platform/ui/application_fixture.h"

namespace velkor::test {
namespace {

constexpr const char* square =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect x="2" y="2" width="20" height="20" fill="#ffffff" stroke="#1f2933" stroke-width="2"/></svg>)";

TEST(DarkPicture, SwapsThePalettesColoursOnceAndLeavesTheRest)
{
    const struct {
        const char* light;
        const char* dark;
    } cases[] = {
        {R"(stroke="#1f2933")", R"(stroke="#e4e7eb")"},  // ink
        {R"(stroke="#1F2933")", R"(stroke="#e4e7eb")"},  // upper-case digits
        {R"(fill="#ffffff" x)", R"(fill="#2b3138" x)"},  // paper
        {R"(fill="#e4e7eb")", R"(fill="#e4e7eb")"},  // already dark: never swapped twice
        {R"(fill="#d64541")", R"(fill="#d64541")"},  // accents stay
        {R"(fill="#fff")", R"(fill="#fff")"},  // short form is no palette colour
        {R"(href="#ffffffaa")", R"(href="#ffffffaa")"},  // an id, not a colour
        {"#1f2933", "#e4e7eb"},  // at the very end
        {"#1f29", "#1f29"},  // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::dark_picture(c.light), c.dark) << c.light;
}

using PictureIcon = ApplicationFixture;

// Pixels that are not transparent.
int inked(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST_F(PictureIcon, DrawsTheDocumentAtEachSizeInBothPalettes)
{
    for (const int size : {16, 24, 32}) {
        const QImage light = ui::render_picture(square, size, false).toImage();
        const QImage dark = ui::render_picture(square, size, true).toImage();
        ASSERT_EQ(light.size(), QSize(size, size));
        EXPECT_GT(inked(light), size * size / 2) << size;
        // The paper inside the frame turns dark, the frame light.
        const QRgb light_middle = light.pixel(size / 2, size / 2);
        const QRgb dark_middle = dark.pixel(size / 2, size / 2);
        EXPECT_GT(qGray(light_middle), 200) << size;
        EXPECT_LT(qGray(dark_middle), 80) << size;
    }
    const QIcon icon = ui::picture_icon(square);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}}));
}

TEST_F(PictureIcon, GivesNothingForWhatIsNotAPicture)
{
    for (const char* document : {"", "not a picture", "<svg", "<html><body>x</body></html>"}) {
        EXPECT_TRUE(ui::render_picture(document, 16, false).isNull()) << document;
        EXPECT_TRUE(ui::picture_icon(document).isNull()) << document;
    }
    EXPECT_TRUE(ui::render_picture(square, 0, false).isNull());
}

TEST_F(PictureIcon, FollowsTheApplicationsPalette)
{
    const QPalette before = QGuiApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(ui::dark_palette());
    const QImage shown = ui::picture_icon(square).pixmap(24, 24).toImage();
    EXPECT_LT(qGray(shown.pixel(12, 12)), 80);
    QGuiApplication::setPalette(before);
    EXPECT_FALSE(ui::dark_palette());
}

}  // namespace
}  // namespace velkor::test
