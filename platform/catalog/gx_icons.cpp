/*
 * Paints a 16 by 16 pixel picture for a catalog kind with plain QPainter shapes and wraps it as an
 * icon. Related kinds share a shape and differ by colour, while the three raster kinds look the
 * same. Nothing is cached, so each call paints anew.
 */
#include "platform/catalog/gx_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace catalog {
namespace {

QPixmap draw(gx_kind kind)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is cleared before the shapes leave parts of it
    // uncovered.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(60, 60, 60));
    switch (kind) {
    case gx_kind::folder:
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    case gx_kind::file_gdb:
    case gx_kind::personal_gdb:
        p.setBrush(kind == gx_kind::file_gdb ? QColor(150, 170, 200) : QColor(200, 160, 120));
        p.drawRect(2, 4, 12, 10);
        p.drawEllipse(2, 1, 12, 5);
        break;
    case gx_kind::feature_dataset:
        p.setBrush(QColor(150, 170, 200));
        p.drawRect(1, 1, 9, 9);
        p.drawRect(6, 6, 9, 9);
        break;
    case gx_kind::shapefile:
    case gx_kind::gdb_feature_class:
        p.setBrush(kind == gx_kind::shapefile ? QColor(120, 190, 110) : QColor(110, 160, 210));
        p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(5, 3), QPoint(12, 2), QPoint(14, 10), QPoint(8, 14)}));
        break;
    case gx_kind::dbase_table:
    case gx_kind::gdb_table:
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 14, 12);
        // The coloured header band stays inside the outline, and the grid lines are drawn after
        // it.
        p.fillRect(2, 3, 13, 3, kind == gx_kind::dbase_table ? QColor(120, 190, 110) : QColor(110, 160, 210));
        p.drawLine(1, 6, 15, 6);
        p.drawLine(1, 10, 15, 10);
        p.drawLine(6, 6, 6, 14);
        break;
    case gx_kind::raster_grid:
    case gx_kind::raster_tiff:
    case gx_kind::raster_imagine:
        // The halves row / 2 and col / 2 open a one pixel gap in the middle: the tiles start at 1,
        // 4, 8 and 11. The hue grows by 20 a tile, from 0 to 300.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(1 + col * 3 + col / 2, 1 + row * 3 + row / 2, 3, 3,
                           QColor::fromHsv((row * 4 + col) * 20 % 360, 140, 220));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 15, 15);
        break;
    case gx_kind::layer_file:
        // A yellow sheet over a grey one.
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(4, 1, 10, 10);
        p.setBrush(QColor(250, 220, 90));
        p.drawRect(1, 4, 10, 10);
        break;
    }
    return pixmap;
}

}  // namespace

QIcon icon_of(gx_kind kind)
{
    return QIcon(draw(kind));
}

}  // namespace catalog
