#pragma once
// The raster operations a callout paints its balloon with: the style's fill
// effects and band gradients, a soft shadow darkened through a mask and a
// blended copy. Stateless; colours are 0x00BBGGRR. Pixel work happens in
// 32-bit images made for the call; a destination that is an image is read
// once and written once.
#include <cstdint>
#include <vector>

class QImage;
class QPainter;
class QRect;

namespace velkor {

class CPPDrawManager {
public:
    virtual ~CPPDrawManager() = default;

    // Fills the rectangle by the effect; 0 and unknown effects are solid.
    void FillEffect(QPainter& painter, std::int32_t effect, const QRect& rect, std::uint32_t start, std::uint32_t mid,
                    std::uint32_t end) const;
    // 64 bands from c1 to c2, left to right or top to bottom; the last band
    // shows (c1 + 63 c2) / 64.
    void DrawRectGradient(QPainter& painter, const QRect& rect, std::uint32_t c1, std::uint32_t c2,
                          bool horizontal) const;
    // Darkens the rectangle (x, y, width, height) of the painter's device by
    // the mask, an image of the rectangle's size whose blue channel says how
    // much light stays (255 white: none taken). Blurred: the blur sizes are
    // made odd, the mask shrinks by half the blur on each side and is
    // box-blurred with white around it, so the shadow fades at its border.
    void DrawShadow(QPainter& painter, int x, int y, int width, int height, const QImage& mask, bool blurred,
                    int blur_width, int blur_height) const;
    // Copies the source's rectangle at (sx, sy) to (x, y): exactly at 100
    // percent or more, else mixed with what is there by the percent.
    void AlphaBitBlt(QPainter& painter, int x, int y, int width, int height, const QImage& source, int sx, int sy,
                     int percent) const;

    // Each channel times the factor when 0 <= factor < 1, else unchanged.
    static std::uint32_t ScaleColor(std::uint32_t color, double factor);
    // Each channel w1 c1 + w2 c2, truncated.
    static std::uint32_t MixColors(std::uint32_t c1, double w1, std::uint32_t c2, double w2);
    // The mean of the mask's values (row by row, width x height) over the
    // blur_width x blur_height window centred on each pixel, with 255 outside
    // the mask, divided by 255. Sizes below 1 count as 1. Running sums: the
    // cost does not grow with the blur.
    static std::vector<double> BlurMask(const std::vector<std::uint8_t>& mask, int width, int height, int blur_width,
                                        int blur_height);
};

// The one manager every callout uses.
const CPPDrawManager& draw_manager();

}  // namespace velkor
