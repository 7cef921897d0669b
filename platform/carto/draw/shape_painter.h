#pragma once
// Draws shapes with a symbol style on a QPainter through a view transform:
// polygons filled and outlined, lines stroked, points as markers, texts at
// their label point. Only the drawing sources include this header.
#include "platform/carto/draw/symbol_style.h"
#include "platform/carto/view_transform.h"
#include "platform/geometry/fwd.h"

namespace carto {

void paint_shape(QPainter& painter, const ViewTransform& view, IGeometry* shape, const SymbolStyle& style);
void paint_marker(QPainter& painter, QPointF at, const SymbolStyle& style);
void paint_text(QPainter& painter, QPointF at, const QString& text, const SymbolStyle& style);
// The map rectangle of a shape; false for an empty one.
bool shape_bounds(IGeometry* shape, MapRect& bounds);

}  // namespace carto
