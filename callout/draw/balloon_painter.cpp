/*
 * Draws a balloon in layers, each over the last: an optional shadow, the filled body, the border
 * with its arrow, then the HTML. The shadow starts as a grey shape in a mask image, by which
 * DrawShadow darkens what is already on the device, so the map must be painted before. Fill and
 * border follow the same rounded outline, and each step restores the painter's state.
 */
#include "callout/draw/balloon_painter.h"

#include <QPainter>
#include <QImage>
#include <QPainterPath>

#include "callout/draw/draw_manager.h"

namespace velkor {
namespace {

QColor qcolor(std::uint32_t rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The balloon's shape for its shadow: the rounded body and the arrow grown
// by a pixel away from the body.
QPainterPath balloon_region(const BalloonPicture& picture)
{
    const BalloonLayout& b = picture.layout;
    QPainterPath region;
    region.addRoundedRect(QRectF(b.left, b.top, b.right + 1 - b.left, b.bottom + 1 - b.top), picture.corner / 2.0,
                          picture.corner / 2.0);
    if (!b.arrow)
        return region;
    QPoint first(b.base1_x, b.base1_y), apex = picture.apex, second(b.base2_x, b.base2_y);
    // The base points spread by a pixel along the body's edge while the apex moves outward: left
    // for side 0, up for 1, right for 2, down otherwise. The first base point is taken as the
    // upper or left one; the other order would narrow the arrow.
    switch (b.side) {
    case 0: first.ry() -= 1; apex.rx() -= 1; second.ry() += 1; break;
    case 1: first.rx() -= 1; apex.ry() -= 1; second.rx() += 1; break;
    case 2: first.ry() -= 1; apex.rx() += 1; second.ry() += 1; break;
    default: first.rx() -= 1; apex.ry() += 1; second.rx() += 1; break;
    }
    QPainterPath arrow;
    arrow.addPolygon(QPolygonF(QPolygon{first, apex, second}));
    arrow.closeSubpath();
    // United into one shape, since a path fills by the odd-even rule and would leave a hole where
    // the arrow overlaps the body.
    return region.united(arrow);
}

// The preview floats: the balloon's shape in mid grey, blurred by 7 pixels,
// darkens the map 10 pixels right and down.
void paint_shadow(QPainter& painter, const BalloonPicture& picture)
{
    constexpr int offset = 10;
    constexpr int blur = 7;
    const BalloonLayout& b = picture.layout;
    // QRect includes both corner points, hence the minus one: left 10 and right 110 give a width
    // of 100.
    QRect box(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
    if (b.arrow)
        box = box.united(QRect(picture.apex, QSize(1, 1)));
    QImage mask(box.size(), QImage::Format_ARGB32);
    mask.fill(Qt::white);
    {
        QPainter shape(&mask);
        shape.translate(-box.left(), -box.top());
        shape.fillPath(balloon_region(picture), QColor(128, 128, 128));
    }
    draw_manager().DrawShadow(painter, box.left() + offset, box.top() + offset, box.width(), box.height(), mask, true,
                              blur, blur);
}

}  // namespace

void paint_balloon(QPainter& painter, const BalloonPicture& picture)
{
    const BalloonLayout& b = picture.layout;
    if (picture.shadow)
        paint_shadow(painter, picture);
    const long c = picture.corner;
    const QRect body(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top), c / 2.0, c / 2.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Stays within a clip the caller has set. The restore below drops this clip again, so the
    // border is not cut by it.
    painter.setClipPath(rounded, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    draw_manager().FillEffect(painter, picture.fill_effect, body, picture.start, picture.mid, picture.end);
    painter.restore();

    // Red is the low byte, so the highlight 0x00FFFF00 is cyan.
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
        // Paints over the border along the arrow's base; the open polyline then outlines only the
        // two free sides, which joins arrow and body into one outline.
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
    // Moved before scaling, so the margin itself is not scaled: with left 20, margin 5 and scale
    // 2, document x 10 lands at 45.
    painter.translate(b.left + picture.margin, b.top + picture.margin);
    painter.scale(picture.scale, picture.scale);
    picture.body->render(painter, QRect(QPoint(0, 0), picture.body_size));
    painter.restore();
}

}  // namespace velkor
