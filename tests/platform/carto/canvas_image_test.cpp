/*
 * Checks how canvas pictures are made, refilled and copied, and when their pixel memory is reused.
 * Three of the four tests run over both entries of sizes. They compare constBits() addresses to
 * see whether a buffer was kept, and read single pixels to see whether a picture sharing it was
 * changed.
 */
#include "platform/carto/draw/canvas_image.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

namespace carto::test {
namespace {

// A picture below the size mapped apart, and a window-sized one above it.
const QSize sizes[] = {{40, 30}, {1600, 1000}};

TEST(CanvasImageTest, NewPicturesHaveTheSizeAndBackgroundAsked)
{
    for (const QSize size : sizes) {
        SCOPED_TRACE(size.width());
        const QImage image = new_canvas_image(size, QColor(10, 20, 30));
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
        EXPECT_EQ(image.pixel(size.width() - 1, size.height() - 1), qRgb(10, 20, 30));
    }
    // An empty size yields a null QImage, not a valid picture without pixels.
    EXPECT_TRUE(new_canvas_image({0, 0}).isNull());
}

TEST(CanvasImageTest, ACopyOutlivesThePictureAndADrawingOnItLeavesTheOriginal)
{
    QImage copy;
    {
        QImage image = new_canvas_image(sizes[1]);
        copy = image;
        // The fill happens while copy still shares the buffer, so painting must detach image
        // first. Leaving the block then destroys painter before image, and copy has to live on
        // alone.
        QPainter painter(&image);
        painter.fillRect(0, 0, 10, 10, Qt::red);
    }
    EXPECT_EQ(copy.pixel(5, 5), qRgb(255, 255, 255));
    QPainter(&copy).fillRect(0, 0, 1, 1, Qt::blue);
    EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(CanvasImageTest, RefillingReusesOnlyMemoryNoOtherImageShares)
{
    for (const QSize size : sizes) {
        SCOPED_TRACE(size.width());
        QImage image = new_canvas_image(size);
        // constBits() reads the address without detaching; bits() would detach a shared image and
        // spoil the comparison.
        const uchar* memory = image.constBits();
        refill_canvas_image(image, size, Qt::green);
        EXPECT_EQ(image.constBits(), memory);
        EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0));

        const QImage shown = image;
        refill_canvas_image(image, size, Qt::blue);
        // shown still holds the old buffer, so the new one cannot land at the same address by
        // chance.
        EXPECT_NE(image.constBits(), memory);
        EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(1, 1), qRgb(0, 255, 0));

        refill_canvas_image(image, size / 2, Qt::red);
        EXPECT_EQ(image.size(), size / 2);
        EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
    }
}

TEST(CanvasImageTest, CopyingIntoAPictureGivesAnEqualIndependentOne)
{
    for (const QSize size : sizes) {
        SCOPED_TRACE(size.width());
        QImage source = new_canvas_image(size, Qt::yellow);
        QPainter(&source).fillRect(3, 4, 5, 6, Qt::black);
        QImage target = new_canvas_image(size);
        const uchar* memory = target.constBits();
        copy_canvas_image(target, source);
        EXPECT_EQ(target.constBits(), memory);
        EXPECT_EQ(target, source);

        // A null target has no memory to reuse, so the copy must give it the size and pixels of
        // source.
        QImage fresh;
        copy_canvas_image(fresh, source);
        EXPECT_EQ(fresh, source);
        QPainter(&fresh).fillRect(0, 0, 1, 1, Qt::red);
        EXPECT_EQ(source.pixel(0, 0), qRgb(255, 255, 0));
    }
}

}  // namespace
}  // namespace carto::test
