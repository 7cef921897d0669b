/*
 * Draws the bitmaps of the windows in code with QPainter, so no image files are loaded. Each
 * helper creates a transparent pixmap, paints on it and returns it by value; resource_bitmap picks
 * the helper by id, and resource_icon wraps its result. Images that belong together sit side by
 * side in one strip, and strip_image cuts one of them out again. Nothing is cached, so each
 * request paints afresh, and like any QPixmap work it needs a running QGuiApplication.
 */
#include "platform/ui/resource_images.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

// Edge of one strip cell in pixels. Drawing and cutting both use it, but many coordinates below
// are written for 16 and would not follow a change. The 32 x 32 icons do not use it.
constexpr int size = 16;

// Makes room for `count` cells in a row: 23 cells give 368 x 16 pixels. The fill is needed because
// a new QPixmap has undefined contents, and cells nobody paints must stay transparent.
QPixmap strip(int count)
{
    QPixmap pixmap(size * count, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Centres the text in cell `index`; index 12 covers x from 192 to 207. It replaces the painter's
// font and pen but not its brush, so a caller must set its own pen again before drawing lines.
void draw_text(QPainter& p, int index, const QString& text, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Two characters such as "17" need the smaller font to fit the 16 pixel cell.
    font.setPixelSize(text.size() > 1 ? 9 : 11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(index * size, 0, size, size), Qt::AlignCenter, text);
}

// The layer strip: the picture of each shape type, in the order of the
// layer combo's image indexes.
QPixmap layer_strip()
{
    // Cells 0 to 22. One painter serves them all, so pen and brush carry over from one cell to the
    // next until they are set again.
    QPixmap pixmap = strip(23);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    // Top left corner of a cell, so that the offsets below count from 0 to 16 within it: cell 10
    // starts at x = 160.
    auto origin = [](int index) { return QPointF(index * size, 0); };
    // 0 null: a question mark.
    draw_text(p, 0, QStringLiteral("?"), Qt::darkBlue);
    // 1 point, 2 multipoint.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(origin(1) + QPointF(8, 8), 3.5, 3.5);
    for (const QPointF at : {QPointF(4, 5), QPointF(11, 4), QPointF(7, 12)})
        p.drawEllipse(origin(2) + at, 2.5, 2.5);
    // 3 line, 4 circular arc, 5 elliptic arc, 6 Bezier curve, 7 path.
    p.setBrush(Qt::NoBrush);
    // With no brush set, the open curves that follow are stroked and their insides stay
    // transparent.
    p.setPen(QPen(ink, 1.6));
    p.drawLine(origin(3) + QPointF(2, 13), origin(3) + QPointF(14, 3));
    // Qt counts arc angles in sixteenths of a degree, from three o'clock counterclockwise, so 0 to
    // 180 * 16 is the upper half. The elliptic arc differs only in its flatter 14 x 8 rectangle.
    p.drawArc(QRectF(origin(4) + QPointF(2, 4), QSizeF(12, 12)), 0, 180 * 16);
    p.drawArc(QRectF(origin(5) + QPointF(1, 5), QSizeF(14, 8)), 0, 180 * 16);
    QPainterPath bezier(origin(6) + QPointF(2, 13));
    bezier.cubicTo(origin(6) + QPointF(4, 1), origin(6) + QPointF(12, 15), origin(6) + QPointF(14, 3));
    p.drawPath(bezier);
    p.drawPolyline(QPolygonF({origin(7) + QPointF(2, 12), origin(7) + QPointF(6, 4), origin(7) + QPointF(10, 11),
                              origin(7) + QPointF(14, 4)}));
    // 8 polyline.
    p.setPen(QPen(QColor(30, 60, 200), 2));
    p.drawPolyline(QPolygonF({origin(8) + QPointF(1, 13), origin(8) + QPointF(5, 5), origin(8) + QPointF(10, 10),
                              origin(8) + QPointF(15, 2)}));
    // 9 ring.
    p.setPen(QPen(ink, 1.6));
    p.drawEllipse(origin(9) + QPointF(8, 8), 5.5, 5.5);
    // 10 polygon: green.
    p.setPen(QPen(QColor(20, 100, 20), 1));
    p.setBrush(QColor(90, 190, 90));
    p.drawPolygon(QPolygonF({origin(10) + QPointF(2, 12), origin(10) + QPointF(4, 3), origin(10) + QPointF(13, 2),
                             origin(10) + QPointF(14, 13)}));
    // 11 envelope.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.4, Qt::DashLine));
    p.drawRect(QRectF(origin(11) + QPointF(2.5, 3.5), QSizeF(11, 9)));
    // 12 to 18: the rarely used types as digits.
    const char* digits[] = {"7", "17", "9", "18", "19", "20", "21"};
    // The bound must match the number of entries in `digits`. Entry i goes to cell 12 + i, so "17"
    // is in cell 13 and "21" in cell 18.
    for (int i = 0; i < 7; ++i)
        draw_text(p, 12 + i, QString::fromLatin1(digits[i]), QColor(90, 90, 90));
    // 19 unused; 20 group layer, 21 raster, 22 TIN.
    draw_text(p, 20, QStringLiteral("Gr"), QColor(120, 60, 0));
    // Sixteen 3 x 3 blocks cover 2 to 14 in both directions. The hue grows by 40 per column and 60
    // per row, from 0 up to 120 + 180 = 300, within the range below 360 that fromHsv accepts.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            p.fillRect(QRectF(origin(21) + QPointF(2 + x * 3, 2 + y * 3), QSizeF(3, 3)),
                       QColor::fromHsv((x * 40 + y * 60) % 360, 160, 220));
    }
    // The brush is still the empty one set for the envelope, as neither draw_text nor fillRect
    // changes it, so the triangle stays hollow and its inner edges show.
    p.setPen(QPen(QColor(150, 90, 20), 1.2));
    p.drawPolygon(QPolygonF({origin(22) + QPointF(1, 14), origin(22) + QPointF(8, 2), origin(22) + QPointF(15, 14)}));
    p.drawLine(origin(22) + QPointF(8, 2), origin(22) + QPointF(8, 14));
    p.drawLine(origin(22) + QPointF(1, 14), origin(22) + QPointF(11, 8));
    return pixmap;
}

QPixmap table_image()
{
    QPixmap pixmap = strip(1);
    QPainter p(&pixmap);
    // No antialiasing here: whole coordinates then hit whole pixels and the grid stays sharp.
    p.fillRect(QRect(1, 2, 14, 12), Qt::white);
    p.fillRect(QRect(1, 2, 14, 3), QColor(60, 90, 160));
    p.setPen(QColor(60, 60, 60));
    // A one pixel outline reaches one pixel further than the given size, so 13 x 11 here matches
    // the 14 x 12 fill above.
    p.drawRect(QRect(1, 2, 13, 11));
    for (int y : {8, 11})
        p.drawLine(1, y, 14, y);
    p.drawLine(6, 5, 6, 13);
    return pixmap;
}

// A sort direction: an arrow up (ascending) or down (descending).
QPixmap sort_direction_image(bool ascending)
{
    QPixmap pixmap = strip(1);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 40));
    // Both arrows are 12 wide and 8 high; only the tip changes sides, at y = 2 for up and y = 13
    // for down.
    const QPolygonF arrow = ascending ? QPolygonF({QPointF(8, 2), QPointF(14, 10), QPointF(2, 10)})
                                      : QPolygonF({QPointF(2, 5), QPointF(14, 5), QPointF(8, 13)});
    p.drawPolygon(arrow);
    return pixmap;
}

// The location format button: a crosshair on a graticule, for "where".
QPixmap location_format_image()
{
    QPixmap pixmap = strip(1);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 150, 190), 1));
    // Half coordinates centre a one pixel line on a pixel: 4.5 covers exactly 4 to 5, so
    // antialiasing does not blur it over two columns.
    for (const double at : {4.5, 11.5}) {
        p.drawLine(QPointF(at, 1), QPointF(at, 15));
        p.drawLine(QPointF(1, at), QPointF(15, at));
    }
    p.setPen(QPen(QColor(190, 30, 30), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 4, 4);
    // The four ticks run from near the edge to just inside the ring, whose radius is 4 about (8,
    // 8), and leave the centre open.
    p.drawLine(QPointF(8, 1.5), QPointF(8, 5));
    p.drawLine(QPointF(8, 11), QPointF(8, 14.5));
    p.drawLine(QPointF(1.5, 8), QPointF(5, 8));
    p.drawLine(QPointF(11, 8), QPointF(14.5, 8));
    return pixmap;
}

QPixmap unit_strip()
{
    QPixmap pixmap = strip(2);
    QPainter p(&pixmap);
    // 0 a ruler for linear units.
    p.fillRect(QRect(1, 5, 14, 6), QColor(240, 210, 120));
    p.setPen(QColor(80, 60, 20));
    p.drawRect(QRect(1, 5, 13, 5));
    // Ticks stand at x = 3, 5, 7, 9, 11 and 13. The remainder by 4 is 3 for 3, 7 and 11, which get
    // the longer tick down to y = 8; the others end at 7.
    for (int x = 3; x < 15; x += 2)
        p.drawLine(x, 5, x, x % 4 == 3 ? 8 : 7);
    // 1 an angle for angular units.
    p.setRenderHint(QPainter::Antialiasing);
    // Antialiasing is on only from here, so the ruler keeps hard pixels. The coordinates are
    // absolute in the strip: x = 18 is 2 pixels into cell 1.
    p.setPen(QPen(QColor(40, 40, 140), 1.5));
    p.drawLine(QPointF(18, 14), QPointF(31, 14));
    p.drawLine(QPointF(18, 14), QPointF(29, 3));
    // The rectangle is centred on the corner (18, 14), and the slanted leg rises 11 over 11
    // pixels, so 45 degrees ends on it. The rectangle begins in cell 0, but the arc drawn lies
    // beyond x = 22.
    p.drawArc(QRectF(12, 8, 12, 12), 0, 45 * 16);
    return pixmap;
}

QPixmap folder_image()
{
    QPixmap pixmap = strip(1);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    // The tab ends at y = 4.5, where the body begins, so the two share one edge line.
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
    return pixmap;
}

// Arrows of the move up (10001) and move down (10002) buttons.
QPixmap arrow_image(bool up)
{
    QPixmap pixmap = strip(1);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 150));
    // The down arrow is the up arrow mirrored about y = 8: the tip moves from 3 to 13 and the base
    // from 10 to 6.
    const QPolygonF arrow = up ? QPolygonF({QPointF(8, 3), QPointF(14, 10), QPointF(2, 10)})
                               : QPolygonF({QPointF(8, 13), QPointF(14, 6), QPointF(2, 6)});
    p.drawPolygon(arrow);
    return pixmap;
}

// The product's icon: a map sheet with a contour line and a point.
QPixmap product_icon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 70, 120), 1.5));
    p.setBrush(QColor(120, 180, 230));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
    p.setPen(QPen(QColor(20, 110, 40), 2));
    // Without this the contour would be filled with the blue of the sheet's brush.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(13, 16), 8, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QPointF(23, 11), 3, 3);
    return pixmap;
}

// The report viewer's icon: a page with lines of text and a small map.
QPixmap report_viewer_icon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 19, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 180, 230));
    p.drawRect(QRectF(9, 5, 14, 9));
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    // The last line stops at x = 17 like the end of a paragraph. Comparing doubles with == works
    // here because 25.5 is exact in binary and comes from the same literal.
    for (const double y : {17.5, 21.5, 25.5})
        p.drawLine(QPointF(9, y), QPointF(y == 25.5 ? 17 : 23, y));
    return pixmap;
}

// The validity of a data source (10042): 0 valid, a green tick; 1 invalid,
// a red cross.
QPixmap validity_strip()
{
    QPixmap pixmap = strip(2);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 140, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    p.setPen(QPen(QColor(200, 30, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
    // Cell 1 begins at `size`, so the cross spans x = 20 to 28.
    p.drawLine(QPointF(size + 4, 4), QPointF(size + 12, 12));
    p.drawLine(QPointF(size + 12, 4), QPointF(size + 4, 12));
    return pixmap;
}

// The system's exclamation icon (IDI_EXCLAMATION): a yellow warning triangle.
QPixmap exclamation_icon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30, 28.5);
    triangle.lineTo(2, 28.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(250, 200, 30));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // Bar and dot share the centre x = 16: the bar runs from 14.2 to 17.8, with the dot below it.
    p.drawRoundedRect(QRectF(14.2, 10, 3.6, 11), 1.5, 1.5);
    p.drawEllipse(QPointF(16, 24.5), 2, 2);
    return pixmap;
}

}  // namespace

// Several ids may share a picture. A new id needs a case here; otherwise it yields the null pixmap
// that resource_icon turns into an empty icon.
QPixmap resource_bitmap(unsigned id)
{
    switch (id) {
    case 10000: return product_icon();
    case 10504: return layer_strip();
    case 10042: return validity_strip();
    case 10514: return table_image();
    case 10505:
    case 7001: return unit_strip();
    case 7000: return report_viewer_icon();
    case 10001: return arrow_image(true);
    case 10002: return arrow_image(false);
    case 10003:
    case 10005: return folder_image();
    case 10515: return sort_direction_image(true);
    case 10516: return sort_direction_image(false);
    case 10517: return location_format_image();
    case 32515: return exclamation_icon();
    default: return {};
    }
}

QIcon resource_icon(unsigned id)
{
    const QPixmap pixmap = resource_bitmap(id);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QPixmap strip_image(const QPixmap& strip, int index)
{
    // The whole cell must lie inside the strip. With a width of 32, index 1 gives 32 and passes,
    // while index 2 gives 48 and returns a null pixmap. A null strip has width 0, so no index
    // passes.
    if (index < 0 || (index + 1) * size > strip.width())
        return {};
    return strip.copy(index * size, 0, size, size);
}

}  // namespace ui
