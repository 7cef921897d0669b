/*
 * Paints gradients, shadows and blended copies through a QPainter. Shadow and blend share one
 * path: where the device is a 32-bit image and the painter at most shifts its drawing,
 * read_destination copies the rectangle out, the pixels are changed in memory and
 * write_destination puts them back; otherwise an overlay is drawn. Colours passed in have red in
 * the low byte while image pixels have blue there, which does not matter to ScaleColor and
 * MixColors because they treat the three colour channels alike.
 */
#include "callout/draw/draw_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QImage>
#include <QPainter>
#include <QRect>

namespace velkor {
namespace {

int channel(std::uint32_t color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFF);
}

QColor to_qcolor(std::uint32_t color)
{
    return QColor(channel(color, 0), channel(color, 8), channel(color, 16));
}

std::uint32_t band_color(std::uint32_t c1, std::uint32_t c2, int k)
{
    std::uint32_t result = 0;
    for (const int shift : {0, 8, 16}) {
        // With k from 0 to 63 the second colour is not quite reached: going from 0 to 255, the
        // last band has 255 * 63 / 64 = 251.
        const int value = (channel(c1, shift) * (64 - k) + channel(c2, shift) * k) / 64;
        result |= static_cast<std::uint32_t>(value) << shift;
    }
    return result;
}

bool is_32_bit(QImage::Format format)
{
    // Only formats whose pixel is one 32-bit word with blue in the low byte, because the pixel
    // loops go through uint32_t pointers.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// The destination rectangle of an image device as its own 32-bit pixels (the
// one read of the destination); none when the device is not such an image
// or the painter scales or turns what it draws.
std::optional<QImage> read_destination(QPainter& painter, const QRect& logical)
{
    QPaintDevice* device = painter.device();
    // More than a shift would break the one-to-one match between the rectangle's pixels and the
    // device's, on which the copy and the later write rely.
    if (!device || device->devType() != QInternal::Image || painter.deviceTransform().type() > QTransform::TxTranslate)
        return std::nullopt;
    const auto* image = static_cast<const QImage*>(device);
    if (!is_32_bit(image->format()))
        return std::nullopt;
    // A deep copy in device coordinates, so the painted image does not change until the write;
    // parts beyond its edge come back as transparent pixels.
    return image->copy(painter.deviceTransform().mapRect(logical));
}

// The one write of the destination: the pixels replace what is there,
// within the painter's clip.
void write_destination(QPainter& painter, int x, int y, const QImage& pixels)
{
    painter.save();
    // Source mode stores the pixels with their alpha instead of blending them over the ones they
    // were computed from. The position is logical, since the painter applies its own shift again.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), pixels);
    painter.restore();
}

std::uint32_t* row_of(QImage& image, int y)
{
    return reinterpret_cast<std::uint32_t*>(image.scanLine(y));
}

// Step 2 of the shadow: the mask at the rectangle's size, white where it
// does not reach.
QImage prepared_mask(const QImage& mask, int width, int height, bool blurred, int blur_width, int blur_height)
{
    QImage prepared(width, height, QImage::Format_ARGB32);
    prepared.fill(Qt::white);
    QPainter painter(&prepared);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A blurred mask is scaled down to leave a white rim: at width 100 and blur 7 it is drawn 93
    // wide from column 3. A rectangle no larger than the blur in either direction stays white and
    // casts no shadow.
    if (!blurred)
        painter.drawImage(QPoint(0, 0), mask);
    else if (width > blur_width && height > blur_height)
        painter.drawImage(QRect(blur_width / 2, blur_height / 2, width - blur_width, height - blur_height), mask);
    return prepared;
}

}  // namespace

void CPPDrawManager::DrawRectGradient(QPainter& painter, const QRect& rect, std::uint32_t c1, std::uint32_t c2,
                                      bool horizontal) const
{
    const int extent = horizontal ? rect.width() : rect.height();
    for (int k = 0; k < 64; ++k) {
        // Neighbouring bands share their limits, so no gap or overlap is left. With an extent of
        // 10 most bands are empty: the first one painted is k = 6, from 60 / 64 = 0 to 70 / 64 =
        // 1.
        const int from = k * extent / 64;
        const int to = (k + 1) * extent / 64;
        if (to == from)
            continue;
        const QRect band = horizontal ? QRect(rect.left() + from, rect.top(), to - from, rect.height())
                                      : QRect(rect.left(), rect.top() + from, rect.width(), to - from);
        painter.fillRect(band, to_qcolor(band_color(c1, c2, k)));
    }
}

void CPPDrawManager::FillEffect(QPainter& painter, std::int32_t effect, const QRect& rect, std::uint32_t start,
                                std::uint32_t mid, std::uint32_t end) const
{
    // The second half takes the odd pixel: a width of 101 splits into 50 and 51.
    const int mid_x = rect.width() / 2;
    const int mid_y = rect.height() / 2;
    const QRect left(rect.left(), rect.top(), mid_x, rect.height());
    const QRect right(rect.left() + mid_x, rect.top(), rect.width() - mid_x, rect.height());
    const QRect top(rect.left(), rect.top(), rect.width(), mid_y);
    const QRect bottom(rect.left(), rect.top() + mid_y, rect.width(), rect.height() - mid_y);
    switch (effect) {
    case 1: DrawRectGradient(painter, rect, start, end, true); break;
    case 2: DrawRectGradient(painter, rect, start, end, false); break;
    // Effects 3 and 4 reach the end colour in the middle and run back to the start; 5 and 6 pass
    // through mid, which the other effects ignore.
    case 3:
        DrawRectGradient(painter, left, start, end, true);
        DrawRectGradient(painter, right, end, start, true);
        break;
    case 4:
        DrawRectGradient(painter, top, start, end, false);
        DrawRectGradient(painter, bottom, end, start, false);
        break;
    case 5:
        DrawRectGradient(painter, left, start, mid, true);
        DrawRectGradient(painter, right, mid, end, true);
        break;
    case 6:
        DrawRectGradient(painter, top, start, mid, false);
        DrawRectGradient(painter, bottom, mid, end, false);
        break;
    default: painter.fillRect(rect, to_qcolor(start)); break;
    }
}

std::uint32_t CPPDrawManager::ScaleColor(std::uint32_t color, double factor)
{
    if (factor < 0 || factor >= 1)
        return color;
    // The top byte is kept and the products are truncated: 0xFF604020 by 0.5 gives 0xFF302010.
    std::uint32_t result = color & 0xFF000000u;
    for (const int shift : {0, 8, 16})
        result |= static_cast<std::uint32_t>(static_cast<int>(channel(color, shift) * factor)) << shift;
    return result;
}

std::uint32_t CPPDrawManager::MixColors(std::uint32_t c1, double w1, std::uint32_t c2, double w2)
{
    // The weights must keep each sum between 0 and 255, as nothing is clamped and a larger value
    // would spill into the next channel. 200 at 0.25 with 100 at 0.75 gives 50 + 75 = 125. The top
    // byte comes out 0, so AlphaBitBlt adds the destination's.
    std::uint32_t result = 0;
    for (const int shift : {0, 8, 16})
        result |= static_cast<std::uint32_t>(static_cast<int>(w1 * channel(c1, shift) + w2 * channel(c2, shift)))
                  << shift;
    return result;
}

std::vector<double> CPPDrawManager::BlurMask(const std::vector<std::uint8_t>& mask, int width, int height,
                                             int blur_width, int blur_height)
{
    // A mask with too few values gives an empty result instead of a read past its end.
    if (width <= 0 || height <= 0 || mask.size() < static_cast<std::size_t>(width) * height)
        return {};
    const int bw = std::max(blur_width, 1);
    const int bh = std::max(blur_height, 1);
    // Room for a full window around every pixel: a blur of 7 adds 6, 3 on each side.
    const int padded_width = width + bw - 1;
    const int padded_height = height + bh - 1;
    // The mask inside a white margin of half the blur on each side.
    std::vector<long> padded(static_cast<std::size_t>(padded_width) * padded_height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            padded[static_cast<std::size_t>(y + bh / 2) * padded_width + x + bw / 2] =
                mask[static_cast<std::size_t>(y) * width + x];
    // Runs of bw along each padded row.
    std::vector<long> row_sums(static_cast<std::size_t>(padded_height) * width);
    // The margin rows are summed too, because the column pass below needs them.
    for (int y = 0; y < padded_height; ++y) {
        const long* row = &padded[static_cast<std::size_t>(y) * padded_width];
        long sum = 0;
        for (int x = 0; x < bw; ++x)
            sum += row[x];
        for (int x = 0; x < width; ++x) {
            row_sums[static_cast<std::size_t>(y) * width + x] = sum;
            // The window slides by adding the entering value and dropping the leaving one. At the
            // last column x + bw equals padded_width, and the test prevents a read beyond the row.
            if (x + bw < padded_width)
                sum += row[x + bw] - row[x];
        }
    }
    // Runs of bh of those down each column.
    std::vector<double> factors(static_cast<std::size_t>(width) * height);
    // A white window sums to exactly this, giving the factor 1 that ScaleColor leaves unchanged;
    // one black pixel in a 3 x 3 window gives 8 / 9.
    const double divisor = static_cast<double>(bw) * bh * 255;
    for (int x = 0; x < width; ++x) {
        long sum = 0;
        for (int y = 0; y < bh; ++y)
            sum += row_sums[static_cast<std::size_t>(y) * width + x];
        for (int y = 0; y < height; ++y) {
            factors[static_cast<std::size_t>(y) * width + x] = sum / divisor;
            if (y + bh < padded_height)
                sum += row_sums[static_cast<std::size_t>(y + bh) * width + x] -
                       row_sums[static_cast<std::size_t>(y) * width + x];
        }
    }
    return factors;
}

void CPPDrawManager::DrawShadow(QPainter& painter, int x, int y, int width, int height, const QImage& mask,
                                bool blurred, int blur_width, int blur_height) const
{
    if (width <= 0 || height <= 0 || mask.isNull())
        return;
    if (blurred) {
        // An odd size has a middle pixel to centre the window on: 8 becomes 9, 7 stays.
        blur_width += blur_width % 2 == 0 ? 1 : 0;
        blur_height += blur_height % 2 == 0 ? 1 : 0;
    }
    const QImage prepared = prepared_mask(mask, width, height, blurred, blur_width, blur_height);
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(prepared.constScanLine(row));
        for (int column = 0; column < width; ++column)
            values[static_cast<std::size_t>(row) * width + column] = static_cast<std::uint8_t>(pixels[column] & 0xFF);
    }
    std::vector<double> factors;
    if (blurred) {
        factors = BlurMask(values, width, height, blur_width, blur_height);
    } else {
        factors.reserve(values.size());
        for (const std::uint8_t value : values)
            factors.push_back(value / 255.0);
    }
    if (std::optional<QImage> destination = read_destination(painter, QRect(x, y, width, height))) {
        for (int row = 0; row < destination->height() && row < height; ++row) {
            std::uint32_t* pixels = row_of(*destination, row);
            for (int column = 0; column < destination->width() && column < width; ++column)
                pixels[column] = ScaleColor(pixels[column], factors[static_cast<std::size_t>(row) * width + column]);
        }
        write_destination(painter, x, y, *destination);
        return;
    }
    // A device that cannot be read (a printer, a PDF): black laid over it
    // with the light taken as its opacity darkens it alike.
    QImage shade(width, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        std::uint32_t* pixels = row_of(shade, row);
        for (int column = 0; column < width; ++column) {
            // A factor of 0.5 takes half the light: 127.5 rounds to 128, stored as the alpha of
            // black, 0x80000000.
            const double taken = 1 - factors[static_cast<std::size_t>(row) * width + column];
            pixels[column] = static_cast<std::uint32_t>(std::lround(255 * std::clamp(taken, 0.0, 1.0))) << 24;
        }
    }
    painter.drawImage(QPoint(x, y), shade);
}

void CPPDrawManager::AlphaBitBlt(QPainter& painter, int x, int y, int width, int height, const QImage& source, int sx,
                                 int sy, int percent) const
{
    if (width <= 0 || height <= 0 || source.isNull())
        return;
    const QImage part = source.copy(sx, sy, width, height).convertToFormat(QImage::Format_ARGB32);
    if (percent >= 100) {
        write_destination(painter, x, y, part);
        return;
    }
    // Negative percents count as 0 and 100 or more has returned above, so both weights lie from 0
    // to 1 and add up to 1, as MixColors needs.
    const double weight = std::max(percent, 0) / 100.0;
    if (std::optional<QImage> destination = read_destination(painter, QRect(x, y, width, height))) {
        for (int row = 0; row < destination->height() && row < height; ++row) {
            std::uint32_t* pixels = row_of(*destination, row);
            const auto* from = reinterpret_cast<const std::uint32_t*>(part.constScanLine(row));
            for (int column = 0; column < destination->width() && column < width; ++column)
                pixels[column] =
                    MixColors(from[column], weight, pixels[column], 1 - weight) | (pixels[column] & 0xFF000000u);
        }
        write_destination(painter, x, y, *destination);
        return;
    }
    painter.save();
    // Where the pixels cannot be read, the weight becomes the painter's opacity and Qt does the
    // mixing.
    painter.setOpacity(std::max(weight, 0.0));
    painter.drawImage(QPoint(x, y), part);
    painter.restore();
}

const CPPDrawManager& draw_manager()
{
    // Built on first use; sharing it works because the const methods keep nothing between calls.
    static const CPPDrawManager manager;
    return manager;
}

}  // namespace velkor
