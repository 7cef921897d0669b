// The drawing manager's pixel work on 32-bit images: ScaleColor and
// MixColors, the shadow through a mask (plain and box-blurred), the blended
// copy, and a balloon's soft shadow as a picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "callout/draw/balloon_painter.h"
#include "callout/draw/draw_manager.h"

namespace velkor::test {
namespace {

std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r | g << 8 | b << 16);
}

// A destination with a different colour in every pixel.
QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + 7 * x % 216, 255 - 5 * y % 200, (x * y) % 256));
    return image;
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QImage shadowed(const QImage& destination, const QImage& mask, bool blurred, int blur)
{
    QImage result = destination;
    QPainter painter(&result);
    draw_manager().DrawShadow(painter, 0, 0, mask.width(), mask.height(), mask, blurred, blur, blur);
    return result;
}

// The colour a band gradient gives the column x of an extent: that of the
// band holding it, each channel (c1 (64 - k) + c2 k) / 64 truncated.
QRgb band_pixel(int x, int extent, std::uint32_t c1, std::uint32_t c2)
{
    int k = 0;
    while (!((k * extent) / 64 <= x && x < ((k + 1) * extent) / 64))
        ++k;
    auto channel = [&](int shift) {
        return static_cast<int>((((c1 >> shift) & 0xFF) * (64 - k) + ((c2 >> shift) & 0xFF) * k) / 64);
    };
    return qRgb(channel(0), channel(8), channel(16));
}

QImage effect_filled(std::int32_t effect, int width, int height, std::uint32_t start, std::uint32_t mid,
                     std::uint32_t end)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    draw_manager().FillEffect(painter, effect, QRect(0, 0, width, height), start, mid, end);
    return image;
}

TEST(DrawManager, FillEffectsPaintTheirBandsColumnByColumn)
{
    const std::uint32_t start = rgb(0, 64, 255), mid = rgb(10, 20, 30), end = rgb(255, 128, 0);
    // Ten columns: fewer bands than 64, the last one band 63's colour, not the end colour.
    const QImage narrow = effect_filled(1, 10, 3, start, mid, end);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(narrow.pixel(x, y), band_pixel(x, 10, start, end)) << x << "," << y;
    EXPECT_NE(narrow.pixel(9, 0), qRgb(255, 128, 0));

    // Effect 7 is solid in the start colour.
    const QImage solid = effect_filled(7, 10, 3, start, mid, end);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(solid.pixel(x, 1), qRgb(0, 64, 255)) << x;

    // Effect 3 splits at the middle column: start to end, then end back to start.
    const QImage centre = effect_filled(3, 21, 2, start, mid, end);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(centre.pixel(x, 0), band_pixel(x, 10, start, end)) << x;
    for (int x = 10; x < 21; ++x)
        EXPECT_EQ(centre.pixel(x, 1), band_pixel(x - 10, 11, end, start)) << x;
}

TEST(DrawManager, ScaleColorAndMixColorsWorkOnEachChannel)
{
    struct Case {
        std::uint32_t colour;
        double factor;
        std::uint32_t expected;
    };
    const Case scaled[] = {
        {rgb(255, 128, 64), 1.0, rgb(255, 128, 64)},
        {rgb(255, 128, 64), 0.5, rgb(127, 64, 32)},
        {rgb(255, 128, 64), 0.0, rgb(0, 0, 0)},
        {rgb(255, 128, 64), 1.5, rgb(255, 128, 64)},
        {rgb(255, 128, 64), -0.25, rgb(255, 128, 64)},
        {rgb(200, 100, 10) | 0xFF000000u, 127 / 255.0, rgb(99, 49, 4) | 0xFF000000u},
    };
    for (const Case& c : scaled)
        EXPECT_EQ(CPPDrawManager::ScaleColor(c.colour, c.factor), c.expected) << c.factor;

    EXPECT_EQ(CPPDrawManager::MixColors(rgb(255, 0, 100), 0.25, rgb(0, 255, 20), 0.75), rgb(63, 191, 40));
    EXPECT_EQ(CPPDrawManager::MixColors(rgb(10, 20, 30), 1.0, rgb(200, 200, 200), 0.0), rgb(10, 20, 30));
    EXPECT_EQ(CPPDrawManager::MixColors(rgb(10, 20, 30), 0.0, rgb(200, 201, 202), 1.0), rgb(200, 201, 202));
}

// The running sums give what the window's mean gives counted out by hand,
// with white outside the mask.
TEST(DrawManager, BlurMaskIsTheWindowsMeanWithWhiteAround)
{
    std::mt19937 random(7);
    const int width = 13, height = 9;
    std::vector<std::uint8_t> mask(width * height);
    for (auto& value : mask)
        value = static_cast<std::uint8_t>(random() % 256);
    const std::pair<int, int> blurs[] = {{1, 1}, {3, 3}, {7, 7}, {5, 1}, {1, 9}, {15, 11}};
    for (const auto& [bw, bh] : blurs) {
        SCOPED_TRACE(std::to_string(bw) + "x" + std::to_string(bh));
        const std::vector<double> factors = CPPDrawManager::BlurMask(mask, width, height, bw, bh);
        ASSERT_EQ(factors.size(), mask.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                long sum = 0;
                for (int dy = -bh / 2; dy <= bh / 2; ++dy)
                    for (int dx = -bw / 2; dx <= bw / 2; ++dx) {
                        const int u = x + dx, v = y + dy;
                        sum += u < 0 || v < 0 || u >= width || v >= height ? 255 : mask[v * width + u];
                    }
                EXPECT_NEAR(factors[y * width + x], sum / (255.0 * bw * bh), 1e-12) << x << "," << y;
            }
    }
    // A single black pixel under a 3 x 3 blur keeps eight ninths of the light.
    EXPECT_DOUBLE_EQ(CPPDrawManager::BlurMask({0}, 1, 1, 3, 3).at(0), 8.0 / 9.0);
}

TEST(DrawManager, DrawShadowDarkensByTheMask)
{
    const QImage destination = patterned(24, 18);
    struct Case {
        const char* name;
        QColor mask;
        bool blurred;
        double factor;  // each channel times this everywhere
    };
    const Case cases[] = {
        {"white, plain", Qt::white, false, 1.0},
        {"white, blurred", Qt::white, true, 1.0},
        {"grey 127, plain", QColor(127, 127, 127), false, 127 / 255.0},
        {"black, plain", Qt::black, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage result = shadowed(destination, filled(24, 18, c.mask), c.blurred, 7);
        for (int y = 0; y < destination.height(); ++y)
            for (int x = 0; x < destination.width(); ++x) {
                const QRgb before = destination.pixel(x, y), after = result.pixel(x, y);
                ASSERT_EQ(qRed(after), int(qRed(before) * c.factor)) << x << "," << y;
                ASSERT_EQ(qGreen(after), int(qGreen(before) * c.factor)) << x << "," << y;
                ASSERT_EQ(qBlue(after), int(qBlue(before) * c.factor)) << x << "," << y;
            }
    }
    // Only the blue channel of the mask counts.
    EXPECT_EQ(shadowed(destination, filled(24, 18, QColor(0, 0, 255)), false, 1), destination);
}

TEST(DrawManager, ABlurredShadowFadesAtTheBorderAndAnEvenBlurIsMadeOdd)
{
    const QImage white = filled(30, 30, Qt::white);
    const QImage black_mask = filled(30, 30, Qt::black);
    const QImage seven = shadowed(white, black_mask, true, 7);
    EXPECT_EQ(shadowed(white, black_mask, true, 6), seven) << "a blur of 6 is not used as 7";
    EXPECT_NE(shadowed(white, black_mask, true, 5), seven);
    // Dark in the middle, lighter step by step toward each border, where
    // the white margin lets most light through.
    EXPECT_EQ(qRed(seven.pixel(15, 15)), 0);
    for (int x = 1; x <= 15; ++x)
        EXPECT_LE(qRed(seven.pixel(x, 15)), qRed(seven.pixel(x - 1, 15))) << x;
    EXPECT_GT(qRed(seven.pixel(0, 15)), 200);
    EXPECT_GT(qRed(seven.pixel(0, 0)), qRed(seven.pixel(0, 15)));
    EXPECT_GT(qRed(seven.pixel(29, 29)), 200);
}

// The rectangle goes where the painter puts it; a device that cannot be
// read back (a recorded picture, as printers and PDFs are) darkens alike.
TEST(DrawManager, DrawShadowFollowsThePainterAndDarkensDevicesThatCannotBeRead)
{
    const QImage mask = filled(10, 8, QColor(127, 127, 127));
    QImage moved = patterned(30, 30);
    const QImage before = moved;
    {
        QPainter painter(&moved);
        painter.translate(5, 4);
        draw_manager().DrawShadow(painter, 3, 2, 10, 8, mask, false, 1, 1);
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 8 && x < 18 && y >= 6 && y < 14;
            const double factor = inside ? 127 / 255.0 : 1.0;
            ASSERT_EQ(qGreen(moved.pixel(x, y)), int(qGreen(before.pixel(x, y)) * factor)) << x << "," << y;
        }

    QPicture recorded;
    {
        QPainter painter(&recorded);
        draw_manager().DrawShadow(painter, 0, 0, 30, 30, filled(30, 30, Qt::black), true, 7, 7);
    }
    QImage replayed = filled(30, 30, Qt::white);
    {
        QPainter painter(&replayed);
        recorded.play(&painter);
    }
    const QImage exact = shadowed(filled(30, 30, Qt::white), filled(30, 30, Qt::black), true, 7);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_NEAR(qRed(replayed.pixel(x, y)), qRed(exact.pixel(x, y)), 1) << x << "," << y;
}

TEST(DrawManager, AlphaBitBltCopiesAtOneHundredMixesBelowAndLeavesTheDestinationAtZero)
{
    const QImage source = patterned(20, 20);
    const QImage destination = filled(16, 12, QColor(10, 200, 90)).convertToFormat(QImage::Format_RGB32);
    struct Case {
        int percent;
        double source_weight;
    };
    for (const Case c : {Case{100, 1.0}, Case{150, 1.0}, Case{0, 0.0}, Case{-20, 0.0}, Case{50, 0.5}}) {
        SCOPED_TRACE(c.percent);
        QImage result = destination;
        {
            QPainter painter(&result);
            draw_manager().AlphaBitBlt(painter, 2, 3, 10, 6, source, 4, 5, c.percent);
        }
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x) {
                const bool inside = x >= 2 && x < 12 && y >= 3 && y < 9;
                const QRgb d = destination.pixel(x, y);
                const QRgb expected = !inside ? d
                    : c.source_weight == 1.0  ? source.pixel(x + 2, y + 2)
                    : c.source_weight == 0.0
                        ? d
                        : qRgb(int(0.5 * qRed(source.pixel(x + 2, y + 2)) + 0.5 * qRed(d)),
                               int(0.5 * qGreen(source.pixel(x + 2, y + 2)) + 0.5 * qGreen(d)),
                               int(0.5 * qBlue(source.pixel(x + 2, y + 2)) + 0.5 * qBlue(d)));
                ASSERT_EQ(result.pixel(x, y), expected) << x << "," << y;
            }
    }
}

// The tool's preview: the balloon darkens the map 10 pixels right and down,
// softly, and leaves it untouched elsewhere.
TEST(DrawManager, APreviewBalloonCastsASoftShadowRightAndDown)
{
    QImage map = filled(260, 200, QColor(235, 240, 225));
    BalloonPicture picture;
    picture.layout = {40, 30, 180, 110, true, 70, 110, 100, 110, 3};
    picture.apex = QPoint(60, 170);
    picture.corner = 17;
    picture.margin = 9;
    picture.fill_effect = 2;
    picture.start = rgb(255, 255, 223);
    picture.end = rgb(192, 192, 172);
    for (const bool shadow : {false, true}) {
        QImage drawn = map;
        picture.shadow = shadow;
        {
            QPainter painter(&drawn);
            paint_balloon(painter, picture);
        }
        const QRgb below_right = drawn.pixel(185, 80);  // beside the body, in its shadow
        const QRgb far = drawn.pixel(240, 190);
        EXPECT_EQ(far, map.pixel(240, 190));
        if (!shadow) {
            EXPECT_EQ(below_right, map.pixel(185, 80));
            continue;
        }
        EXPECT_LT(qGreen(below_right), qGreen(map.pixel(185, 80)) * 0.8) << "no shadow beside the body";
        // Soft: lighter toward the shadow's edge.
        EXPECT_GT(qGreen(drawn.pixel(190, 80)), qGreen(below_right));
        // Above and left of the body there is none.
        EXPECT_EQ(drawn.pixel(35, 25), map.pixel(35, 25));
        const auto folder = std::filesystem::path(VELKOR_SCREENSHOT_DIR);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(drawn.save(QString::fromStdString((folder / "callout_balloon_shadow.png").string())));
    }
}

}  // namespace
}  // namespace velkor::test
