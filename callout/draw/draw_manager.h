#pragma once
// The raster operations a callout paints its balloon with: the style's fill
// effects and band gradients. Stateless; colours are 0x00BBGGRR.
#include <cstdint>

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
    // Each channel times the factor when 0 <= factor < 1, else unchanged.
    static std::uint32_t ScaleColor(std::uint32_t color, double factor);
};

// The one manager every callout uses.
const CPPDrawManager& draw_manager();

}  // namespace velkor
