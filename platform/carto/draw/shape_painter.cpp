#include "platform/carto/draw/shape_painter.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainterPath>

#include "platform/geometry/geometry_base.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/path_data.h"
#include "platform/geometry/polycurve_base.h"

namespace carto {

namespace {

using geometry::PathData;
using geometry::Vertex;

QPolygonF device_ring(const ViewTransform& view, const PathData& part)
{
    const PathData* data = &part;
    PathData straight;
    if (part.has_curves()) {
        straight = part.straightened(view.resolution() / 2);
        data = &straight;
    }
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(data->vertices.size()));
    for (const Vertex& v : data->vertices)
        points.append(QPointF(view.device_x(v.x), view.device_y(v.y)));
    return points;
}

void set_style(QPainter& painter, const SymbolStyle& style)
{
    painter.setCompositionMode(style.composition);
    painter.setPen(style.pen);
    painter.setBrush(style.brush);
}

void paint_polycurve(QPainter& painter, const ViewTransform& view, geometry::PolycurveBase& curve, bool area,
                     const SymbolStyle& style)
{
    const std::size_t parts = curve.part_count();
    if (parts == 0)
        return;
    set_style(painter, style);
    if (!area) {
        painter.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < parts; ++i)
            painter.drawPolyline(device_ring(view, curve.part(i)));
        return;
    }
    if (parts == 1) {
        painter.drawPolygon(device_ring(view, curve.part(0)));
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (std::size_t i = 0; i < parts; ++i)
        path.addPolygon(device_ring(view, curve.part(i)));
    painter.drawPath(path);
}

SymbolStyle point_style(const SymbolStyle& style)
{
    if (style.kind == SymbolStyle::Kind::marker)
        return style;
    // A line or fill style on a point (a selection) draws a dot of its colour.
    SymbolStyle dot = style;
    dot.kind = SymbolStyle::Kind::marker;
    dot.marker = SymbolStyle::Marker::circle;
    const QColor color = style.pen.style() != Qt::NoPen ? style.pen.color() : style.brush.color();
    dot.brush = QBrush(color);
    dot.pen = QPen(Qt::NoPen);
    if (dot.marker_size <= 0)
        dot.marker_size = 6;
    return dot;
}

}  // namespace

bool shape_bounds(IGeometry* shape, MapRect& bounds)
{
    if (!shape || shape->IsEmpty())
        return false;
    IEnvelopePtr envelope = shape->Envelope();
    envelope->QueryCoords(&bounds.xmin, &bounds.ymin, &bounds.xmax, &bounds.ymax);
    return true;
}

void paint_marker(QPainter& painter, QPointF at, const SymbolStyle& style)
{
    painter.save();
    painter.setCompositionMode(style.composition);
    painter.translate(at.x() + style.offset_x, at.y() - style.offset_y);
    if (style.angle != 0)
        painter.rotate(-style.angle);
    const double s = style.marker_size;
    const double h = s / 2;
    painter.setPen(style.pen);
    painter.setBrush(style.brush);
    switch (style.marker) {
    case SymbolStyle::Marker::circle: painter.drawEllipse(QPointF(0, 0), h, h); break;
    case SymbolStyle::Marker::square: painter.drawRect(QRectF(-h, -h, s, s)); break;
    case SymbolStyle::Marker::diamond: {
        const QPointF points[] = {{0, -h}, {h, 0}, {0, h}, {-h, 0}};
        painter.drawPolygon(points, 4);
        break;
    }
    case SymbolStyle::Marker::cross:
        painter.drawLine(QPointF(-h, 0), QPointF(h, 0));
        painter.drawLine(QPointF(0, -h), QPointF(0, h));
        break;
    case SymbolStyle::Marker::x:
        painter.drawLine(QPointF(-h, -h), QPointF(h, h));
        painter.drawLine(QPointF(-h, h), QPointF(h, -h));
        break;
    case SymbolStyle::Marker::arrow: {
        // The arrow points along the angle with its tip at the point.
        const double w = style.marker_width / 2;
        const QPointF points[] = {{0, 0}, {-s, -w}, {-s, w}};
        painter.drawPolygon(points, 3);
        break;
    }
    case SymbolStyle::Marker::character: {
        painter.setFont(style.font);
        painter.setPen(style.text_color);
        const QFontMetricsF metrics(style.font);
        const QRectF box = metrics.boundingRect(style.character);
        painter.drawText(QPointF(-box.width() / 2 - box.left(), -box.top() - box.height() / 2), style.character);
        break;
    }
    }
    painter.restore();
}

void paint_text(QPainter& painter, QPointF at, const QString& text, const SymbolStyle& style)
{
    if (text.isEmpty() || !style.text_color.isValid())
        return;
    painter.save();
    painter.setCompositionMode(style.composition);
    painter.setFont(style.font);
    painter.setPen(style.text_color);
    painter.translate(at);
    if (style.angle != 0)
        painter.rotate(-style.angle);
    const QFontMetricsF metrics(style.font);
    const double width = metrics.horizontalAdvance(text);
    double x = -width / 2;
    if (style.horizontal == esriTHALeft)
        x = 0;
    else if (style.horizontal == esriTHARight)
        x = -width;
    double y = metrics.ascent() - metrics.height() / 2;
    if (style.vertical == esriTVATop)
        y = metrics.ascent();
    else if (style.vertical == esriTVABaseline)
        y = 0;
    else if (style.vertical == esriTVABottom)
        y = -metrics.descent();
    painter.drawText(QPointF(x, y), text);
    painter.restore();
}

void paint_shape(QPainter& painter, const ViewTransform& view, IGeometry* shape, const SymbolStyle& style)
{
    if (!shape || style.kind == SymbolStyle::Kind::none)
        return;
    geometry::GeometryBase* base = geometry::implementation_if_ours(shape);
    if (!base)
        return;
    if (style.kind == SymbolStyle::Kind::text) {
        MapRect box;
        if (shape_bounds(shape, box))
            paint_text(painter,
                       QPointF(view.device_x((box.xmin + box.xmax) / 2), view.device_y((box.ymin + box.ymax) / 2)),
                       style.text, style);
        return;
    }
    if (const Vertex* point = base->point_vertex()) {
        if (!point->is_empty())
            paint_marker(painter, QPointF(view.device_x(point->x), view.device_y(point->y)), point_style(style));
        return;
    }
    if (geometry::PolycurveBase* curve = base->as_polycurve()) {
        const bool area = shape->GeometryType() == esriGeometryPolygon;
        if (area || style.kind != SymbolStyle::Kind::marker) {
            paint_polycurve(painter, view, *curve, area, style);
            return;
        }
    }
    if (shape->GeometryType() == esriGeometryEnvelope) {
        MapRect box;
        if (!shape_bounds(shape, box))
            return;
        set_style(painter, style);
        painter.drawRect(QRectF(QPointF(view.device_x(box.xmin), view.device_y(box.ymax)),
                                QPointF(view.device_x(box.xmax), view.device_y(box.ymin))));
        return;
    }
    // Multipoints, and markers on lines or areas: a marker at every vertex.
    const SymbolStyle marker = point_style(style);
    base->visit_vertices([&](std::span<Vertex> vertices) {
        for (const Vertex& v : vertices)
            if (!v.is_empty())
                paint_marker(painter, QPointF(view.device_x(v.x), view.device_y(v.y)), marker);
    });
}

}  // namespace carto
