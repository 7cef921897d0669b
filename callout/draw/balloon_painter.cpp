#include "callout/draw/balloon_painter.h"

#include <QPainter>
#include <QPainterPath>

#include "callout/draw/draw_manager.h"

namespace velkor {
namespace {

QColor qcolor(std::uint32_t rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The preview floats: a soft shadow 10 pixels right and down.
void paint_shadow(QPainter& painter, const BalloonLayout& layout)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 4; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 18));
        painter.drawRoundedRect(QRectF(layout.left + 10 - i, layout.top + 10 - i,
                                       layout.right - layout.left + 2 * i - 4, layout.bottom - layout.top + 2 * i - 4),
                                8, 8);
    }
    painter.restore();
}

}  // namespace

void paint_balloon(QPainter& painter, const BalloonPicture& picture)
{
    const BalloonLayout& b = picture.layout;
    if (picture.shadow)
        paint_shadow(painter, b);
    const long c = picture.corner;
    const QRect body(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top), c / 2.0, c / 2.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipPath(rounded, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    draw_manager().FillEffect(painter, picture.fill_effect, body, picture.start, picture.mid, picture.end);
    painter.restore();

    const QColor border = picture.highlight ? qcolor(0x00FFFF00) : QColor(Qt::black);
    painter.save();
    if (b.arrow) {
        // The arrow takes the body's first colour, which covers the border
        // where it leaves the body.
        const QColor fill = qcolor(picture.start);
        const QPolygon arrow{QPoint(b.base1_x, b.base1_y), picture.apex, QPoint(b.base2_x, b.base2_y)};
        painter.setPen(QPen(fill, 1));
        painter.setBrush(fill);
        painter.drawPolygon(arrow);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, 1));
        painter.drawRoundedRect(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top), c / 2.0, c / 2.0);
        painter.setPen(QPen(fill, 1));
        painter.drawLine(arrow[0], arrow[2]);
        painter.setPen(QPen(border, 1));
        painter.drawPolyline(arrow);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, 1));
        painter.drawRoundedRect(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top), c / 2.0, c / 2.0);
    }
    painter.restore();

    if (!picture.body || picture.body_size.width() <= 0 || picture.body_size.height() <= 0)
        return;
    painter.save();
    painter.translate(b.left + picture.margin, b.top + picture.margin);
    painter.scale(picture.scale, picture.scale);
    picture.body->render(painter, QRect(QPoint(0, 0), picture.body_size));
    painter.restore();
}

}  // namespace velkor
