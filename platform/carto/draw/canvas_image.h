#pragma once
// Pictures the map is drawn into. A window-sized picture is several MB of
// fresh memory, and touching it page by page costs a fault per 4 KB: on a
// virtual machine that alone is 15-20 ms for a 1600 x 1000 view, as much as
// drawing a zoomed-in view. These pictures take their memory in huge pages
// where the system allows it, made present in one call.
#include <QImage>
#include <QSize>

namespace carto {

// A new picture of `size` for drawing a map into, filled with `background`.
// Behaves as any QImage; its copies and detached versions are ordinary ones.
QImage new_canvas_image(QSize size, QColor background = Qt::white,
                        QImage::Format format = QImage::Format_ARGB32_Premultiplied);

// Makes `target` a picture of `size` filled with `background`, reusing its
// memory when it has that size and format and shares it with no other image.
void refill_canvas_image(QImage& target, QSize size, QColor background = Qt::white,
                         QImage::Format format = QImage::Format_ARGB32_Premultiplied);

// Makes `target` a copy of `source`, reusing the memory of `target` when it
// can (as refill_canvas_image does).
void copy_canvas_image(QImage& target, const QImage& source);

}  // namespace carto
