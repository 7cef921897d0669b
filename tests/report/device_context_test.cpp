// The report's drawing device on a picture in memory: whole-unit points,
// poly-polygons, parts of ellipses, clipping, raster operations, and
// pictures drawn with raster operations.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "report/dg_image.h"
#include "report/gdi_device_context.h"

namespace {

constexpr unsigned red = 0x0000FF, green = 0x00FF00;

// A white picture of `width` x `height` pixels drawn on through a device
// context that maps one report unit onto `scale` pixels.
class DevicePicture {
public:
    DevicePicture(int width, int height, double scale = 1) : image_(width, height, QImage::Format_RGB32)
    {
        image_.fill(Qt::white);
        painter_.begin(&image_);
        context_.Attach(&painter_, 96);
        context_.SetZoom(1, 5);  // one unit per pixel
        context_.ApplyMapping();
        painter_.scale(scale, scale);
        context_.SetPenStyle(5);  // no outline unless a test draws one
        context_.SetBrushColor(red);
    }
    ~DevicePicture() { end(); }

    CGDIDeviceContext& context() { return context_; }
    QPainter& painter() { return painter_; }
    const QImage& image()
    {
        end();
        return image_;
    }
    QRgb at(int x, int y) { return image().pixel(x, y) & 0xFFFFFF; }
    // How many pixels of the rectangle match.
    int count(const QRect& area, const std::function<bool(QRgb)>& wanted)
    {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += wanted(at(x, y)) ? 1 : 0;
        return found;
    }

private:
    void end()
    {
        if (painter_.isActive()) {
            context_.Detach();
            painter_.end();
        }
    }

    QImage image_;
    QPainter painter_;
    CGDIDeviceContext context_;
};

constexpr QRgb white_rgb = 0xFFFFFF, red_rgb = 0xFF0000, green_rgb = 0x00FF00, black_rgb = 0x000000;

TEST(DeviceContext, PolylinePointsAreWholeUnitsCutTowardsZero)
{
    DevicePicture picture(100, 40, 10);
    picture.context().SetPenStyle(0);
    picture.context().SetPenWidth(0);  // one pixel
    picture.context().Polyline({{1.9, 2.7}, {8.9, 2.7}});
    // At y 2 (pixel row 20), not 2.7 (row 27); from x 1, not 1.9.
    const auto dark = [](QRgb c) { return c == black_rgb; };
    EXPECT_GT(picture.count(QRect(40, 19, 20, 3), dark), 0);
    EXPECT_EQ(picture.count(QRect(40, 25, 20, 5), dark), 0);
    EXPECT_GT(picture.count(QRect(10, 19, 5, 3), dark), 0);
}

TEST(DeviceContext, APolyPolygonFillsItsPolygonsTogetherByTheWindingRule)
{
    DevicePicture picture(120, 100);
    // A square inside a square of the same turning, and one apart.
    picture.context().PolyPolygon({{10, 10}, {90, 10}, {90, 90}, {10, 90},
                                   {30, 30}, {70, 30}, {70, 70}, {30, 70},
                                   {100, 10}, {115, 10}, {115, 25}},
                                  {4, 4, 3});
    EXPECT_EQ(picture.at(50, 50), red_rgb);  // the winding rule fills the inner square too
    EXPECT_EQ(picture.at(20, 20), red_rgb);
    EXPECT_EQ(picture.at(111, 14), red_rgb);
    EXPECT_EQ(picture.at(5, 5), white_rgb);

    // Counts that do not lay out the points draw nothing.
    for (const std::vector<int>& counts : {std::vector<int>{4, 5}, std::vector<int>{1, 3}}) {
        DevicePicture bad(100, 100);
        bad.context().PolyPolygon({{10, 10}, {90, 10}, {90, 90}, {10, 90}, {50, 50}, {60, 60}, {50, 60}}, counts);
        EXPECT_EQ(bad.count(QRect(0, 0, 100, 100), [](QRgb c) { return c != white_rgb; }), 0) << counts[0];
    }
}

// Counterclockwise from the radial line through the start to the one
// through the end: east to north is the top right quarter.
TEST(DeviceContext, PiesChordsAndArcsRunCounterclockwiseBetweenTheirRadialLines)
{
    const LxRectD circle{0, 0, 100, 100};
    {
        DevicePicture pie(100, 100);
        pie.context().Pie(circle, {100, 50}, {50, 0});
        EXPECT_EQ(pie.at(70, 30), red_rgb);
        EXPECT_EQ(pie.at(55, 40), red_rgb);
        EXPECT_EQ(pie.at(30, 30), white_rgb);
        EXPECT_EQ(pie.at(70, 70), white_rgb);
        EXPECT_EQ(pie.at(30, 70), white_rgb);
    }
    {
        // Between the arc and the line joining its ends.
        DevicePicture chord(100, 100);
        chord.context().Chord(circle, {100, 50}, {50, 0});
        EXPECT_EQ(chord.at(85, 25), red_rgb);
        EXPECT_EQ(chord.at(55, 40), white_rgb);
        EXPECT_EQ(chord.at(70, 70), white_rgb);
    }
    {
        DevicePicture arc(100, 100);
        arc.context().SetPenStyle(0);
        arc.context().SetPenWidth(3);
        arc.context().Arc(circle, {100, 50}, {50, 0});
        const auto dark = [](QRgb c) { return qGray(c) < 128; };
        EXPECT_GT(arc.count(QRect(55, 0, 45, 45), dark), 20);
        EXPECT_EQ(arc.count(QRect(0, 0, 45, 100), dark), 0);
        EXPECT_EQ(arc.count(QRect(55, 55, 45, 45), dark), 0);
        EXPECT_EQ(arc.at(70, 30), white_rgb);  // the pen only
    }
    {
        // The other way round is the other three quarters.
        DevicePicture pie(100, 100);
        pie.context().Pie(circle, {50, 0}, {100, 50});
        EXPECT_EQ(pie.at(70, 30), white_rgb);
        EXPECT_EQ(pie.at(30, 30), red_rgb);
        EXPECT_EQ(pie.at(70, 70), red_rgb);
    }
    {
        // One point for both ends: the whole ellipse.
        DevicePicture pie(100, 100);
        pie.context().Pie(circle, {90, 20}, {90, 20});
        for (const QPoint p : {QPoint(70, 30), QPoint(30, 30), QPoint(30, 70), QPoint(70, 70)})
            EXPECT_EQ(pie.at(p.x(), p.y()), red_rgb) << p.x() << "," << p.y();
    }
}

// On an ellipse the radial lines are taken where they meet it, not as
// angles of a stretched circle: the wedge between 45 and 135 degrees.
TEST(DeviceContext, APieOfAnEllipseLiesBetweenItsRadialLines)
{
    DevicePicture pie(200, 100);
    pie.context().Pie({0, 0, 200, 100}, {150, 0}, {50, 0});
    const auto along = [&](double degrees) {
        const double r = 30, a = degrees * M_PI / 180;
        return pie.at(static_cast<int>(std::lround(100 + r * std::cos(a))),
                      static_cast<int>(std::lround(50 - r * std::sin(a))));
    };
    for (double inside : {50.0, 90.0, 130.0})
        EXPECT_EQ(along(inside), red_rgb) << inside;
    for (double outside : {40.0, 140.0, 270.0})
        EXPECT_EQ(along(outside), white_rgb) << outside;
}

TEST(DeviceContext, AClipToAPolyPolygonLimitsDrawingAndTheClipBoxIsItsBounds)
{
    DevicePicture picture(100, 80, 2);
    CGDIDeviceContext& dc = picture.context();
    LxRectD box;
    // No clip: the whole picture in report units, bottom and right included.
    ASSERT_TRUE(dc.ClipBox(box));
    EXPECT_EQ(box, (LxRectD{0, 0, 50, 40}));
    dc.ClipPolyPolygon({{5, 5}, {25, 5}, {5, 25}, {30, 20}, {45, 20}, {45, 35}, {30, 35}}, {3, 4});
    ASSERT_TRUE(dc.ClipBox(box));
    EXPECT_EQ(box, (LxRectD{5, 5, 45, 35}));
    dc.Rectangle(0, 0, 50, 40);
    // Clips inside clips narrow down; their end gives the wider one back.
    dc.ClipRect({0, 0, 8, 8});
    ASSERT_TRUE(dc.ClipBox(box));
    EXPECT_EQ(box, (LxRectD{5, 5, 8, 8}));
    dc.EndClip();
    dc.EndClip();
    ASSERT_TRUE(dc.ClipBox(box));
    EXPECT_EQ(box, (LxRectD{0, 0, 50, 40}));
    dc.ClipRect({60, 60, 70, 70});
    EXPECT_FALSE(dc.ClipBox(box));
    dc.EndClip();
    EXPECT_EQ(picture.at(16, 16), red_rgb);  // in the triangle
    EXPECT_EQ(picture.at(40, 40), white_rgb);  // beside its long edge
    EXPECT_EQ(picture.at(75, 55), red_rgb);  // in the square
    EXPECT_EQ(picture.at(55, 55), white_rgb);
    EXPECT_EQ(picture.at(95, 75), white_rgb);
}

TEST(DeviceContext, RasterOperationsCombineThePenAndBrushWithWhatIsThere)
{
    DevicePicture picture(100, 40);
    CGDIDeviceContext& dc = picture.context();
    dc.SetBrushColor(green);
    EXPECT_EQ(dc.SetRasterOperation(7), 13);  // R2_XORPEN after the default R2_COPYPEN
    dc.Rectangle(0, 0, 40, 40);               // white xor green
    dc.Rectangle(20, 0, 40, 40);              // twice: white again
    EXPECT_EQ(dc.SetRasterOperation(6), 7);   // R2_NOT: the brush's colour does not matter
    dc.Rectangle(60, 0, 80, 40);
    EXPECT_EQ(dc.SetRasterOperation(0), 0);  // no such operation: nothing changes
    EXPECT_EQ(dc.SetRasterOperation(13), 6);
    dc.Rectangle(80, 0, 100, 40);
    EXPECT_EQ(picture.at(10, 20), 0xFF00FFu);
    EXPECT_EQ(picture.at(30, 20), white_rgb);
    EXPECT_EQ(picture.at(70, 20), black_rgb);
    EXPECT_EQ(picture.at(90, 20), green_rgb);
}

TEST(DeviceContext, AttachingAPainterStartsWithTheCopyOperation)
{
    DevicePicture first(10, 10);
    first.context().SetRasterOperation(7);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    first.context().Attach(&painter, 96);
    EXPECT_EQ(first.context().SetRasterOperation(13), 13);
    first.context().Detach();
}

// A picture of 4 x 4 pixels, green at the left half and red at the right.
std::unique_ptr<CDGImage> two_colour_image()
{
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::green);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            source.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "BMP");
    std::vector<std::uint8_t> stored(4);
    const auto n = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        stored[i] = static_cast<std::uint8_t>(n >> (8 * i));
    stored.insert(stored.end(), bytes.begin(), bytes.end());
    auto image = std::make_unique<CDGImage>();
    EXPECT_TRUE(image->Restore(stored.data(), stored.size()));
    return image;
}

TEST(PictureDrawing, PicturesStretchAndCombineByTheirRasterOperation)
{
    const std::unique_ptr<CDGImage> picture = two_colour_image();
    const CDGImage& image = *picture;
    QImage target(80, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        image.StretchDraw(painter, QRectF(0, 0, 20, 20), QRectF(0, 0, 4, 4));
        painter.fillRect(QRect(40, 0, 40, 20), Qt::red);
        image.Draw(painter, 20, 0, 2, 4, 0, 0, 0x00660046);  // SRCINVERT: white xor green
        image.Draw(painter, 40, 0, 2, 4, 0, 0, 0x008800C6);  // SRCAND: red and green
        image.Draw(painter, 44, 0, 4, 4, 0, 0, 0x00EE0086);  // SRCPAINT: red or (green, red)
        image.Draw(painter, 50, 0, 4, 4, 0, 0, 0x00F00021);  // PATCOPY takes a brush: nothing
    }
    EXPECT_EQ(target.pixel(3, 10) & 0xFFFFFF, green_rgb);
    EXPECT_EQ(target.pixel(17, 10) & 0xFFFFFF, red_rgb);
    EXPECT_EQ(target.pixel(21, 2) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(target.pixel(22, 2) & 0xFFFFFF, white_rgb);  // only the width asked for
    EXPECT_EQ(target.pixel(41, 2) & 0xFFFFFF, black_rgb);
    EXPECT_EQ(target.pixel(45, 2) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(target.pixel(47, 2) & 0xFFFFFF, red_rgb);
    EXPECT_EQ(target.pixel(51, 2) & 0xFFFFFF, red_rgb);
}

}  // namespace
