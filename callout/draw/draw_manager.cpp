#include "callout/draw/draw_manager.h"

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
        const int value = (channel(c1, shift) * (64 - k) + channel(c2, shift) * k) / 64;
        result |= static_cast<std::uint32_t>(value) << shift;
    }
    return result;
}

}  // namespace

void CPPDrawManager::DrawRectGradient(QPainter& painter, const QRect& rect, std::uint32_t c1, std::uint32_t c2,
                                      bool horizontal) const
{
    const int extent = horizontal ? rect.width() : rect.height();
    for (int k = 0; k < 64; ++k) {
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
    const int mid_x = rect.width() / 2;
    const int mid_y = rect.height() / 2;
    const QRect left(rect.left(), rect.top(), mid_x, rect.height());
    const QRect right(rect.left() + mid_x, rect.top(), rect.width() - mid_x, rect.height());
    const QRect top(rect.left(), rect.top(), rect.width(), mid_y);
    const QRect bottom(rect.left(), rect.top() + mid_y, rect.width(), rect.height() - mid_y);
    switch (effect) {
    case 1: DrawRectGradient(painter, rect, start, end, true); break;
    case 2: DrawRectGradient(painter, rect, start, end, false); break;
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
    std::uint32_t result = color & 0xFF000000u;
    for (const int shift : {0, 8, 16})
        result |= static_cast<std::uint32_t>(static_cast<int>(channel(color, shift) * factor)) << shift;
    return result;
}

const CPPDrawManager& draw_manager()
{
    static const CPPDrawManager manager;
    return manager;
}

}  // namespace velkor
