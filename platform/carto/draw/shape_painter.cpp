#include "platform/carto/draw/shape_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>

#include "platform/carto/draw/column_decimation.h"
#include "platform/carto/draw/device_thinning.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/path_data.h"
#include "platform/geometry/polycurve_base.h"

namespace carto {

namespace {

using geometry::PathData;
using geometry::Vertex;

void set_style(QPainter& painter, const SymbolStyle& style)
{
    painter.setCompositionMode(style.composition);
    painter.setPen(style.pen);
    painter.setBrush(style.brush);
}

QRectF everywhere()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    return QRectF(QPointF(-inf, -inf), QPointF(inf, inf));
}

// How far the pen's ink reaches from the path: half its width, a miter up
// to its limit, a square cap's corner; a pixel more for antialiasing.
double pen_reach(const QPen& pen)
{
    if (pen.style() == Qt::NoPen)
        return 1;
    const double width = std::max(pen.widthF(), 1.0);
    return 1 + width * std::max(2.0, pen.miterLimit());
}

// A dash pattern starts again at every polyline Qt draws and runs on
// along the whole path: only a solid pen (or none) lets a line be cut where
// it leaves the view, or an off-view detour be drawn shorter.
bool off_view_may_change(const QPen& pen)
{
    return pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen;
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

ShapePainter::ShapePainter(QPainter& painter, const ViewTransform& view)
    : painter_(painter), view_(view), visible_(everywhere())
{
    // Only a raster shows no more than its pixels; a recording or a vector
    // output keeps every vertex.
    QPaintDevice* device = painter.device();
    if (!device)
        return;
    const int type = device->devType();
    if (type != QInternal::Image && type != QInternal::Pixmap && type != QInternal::Widget)
        return;
    const QTransform transform = painter.combinedTransform();
    if (transform.type() > QTransform::TxTranslate)
        return;
    // Device pixels: on a high-density image more than it shows, never less.
    QRectF area = transform.inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    if (area.isEmpty())
        return;
    visible_ = area;
    pixel_ratio_ = std::max(device->devicePixelRatio(), 1.0);
    tolerance_ = pixel_tolerance / pixel_ratio_;
    column_origin_ = -transform.dx();
}

void ShapePainter::to_device(const geometry::PathData& part, bool line)
{
    const PathData* data = &part;
    PathData straight;
    if (part.has_curves()) {
        straight = part.straightened(view_.resolution() / 2);
        data = &straight;
    }
    // A cancel is looked at once every this many vertices.
    constexpr std::size_t vertices_per_check = 1 << 16;
    auto cancelled_at = [&](std::size_t i) {
        if (i % vertices_per_check != vertices_per_check - 1 || !cancelled_ || !cancelled_())
            return false;
        stopped_ = true;
        device_.clear();
        return true;
    };
    const auto& vertices = data->vertices;
    if (line && tolerance_ > 0) {
        ColumnDecimation columns(device_, column_origin_, tolerance_);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            if (cancelled_at(i))
                return;
            columns.add(QPointF(view_.device_x(vertices[i].x), view_.device_y(vertices[i].y)));
        }
        columns.finish();
        return;
    }
    device_.clear();
    device_.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (cancelled_at(i))
            return;
        device_.emplace_back(view_.device_x(vertices[i].x), view_.device_y(vertices[i].y));
    }
}

bool ShapePainter::bevels_may_stand_for_round_joins(const SymbolStyle& style) const
{
    const QPen& pen = style.pen;
    // Pieces overlap at their cuts: only an opaque pen draws those twice
    // unseen, and a dash pattern would start again at each.
    return tolerance_ > 0 && style.composition == QPainter::CompositionMode_SourceOver && painter_.opacity() == 1 &&
        pen.style() == Qt::SolidLine && pen.joinStyle() == Qt::RoundJoin && pen.capStyle() == Qt::RoundCap &&
        !pen.isCosmetic() && pen.widthF() > 0 && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255;
}

// Draws kept_ cut at its sharp turns into pieces with the bevelled pen, or
// whole with the round one where the pieces would be too short.
void ShapePainter::draw_line(const QPen& bevelled, const QPen& round)
{
    if (!sharp_turns(kept_, bevelled.widthF() * pixel_ratio_, turns_)) {
        painter_.setPen(round);
        painter_.drawPolyline(kept_.data(), static_cast<int>(kept_.size()));
        painter_.setPen(bevelled);
        return;
    }
    std::size_t start = 0;
    for (const std::size_t turn : turns_) {
        painter_.drawPolyline(kept_.data() + start, static_cast<int>(turn - start + 1));
        start = turn;
    }
    painter_.drawPolyline(kept_.data() + start, static_cast<int>(kept_.size() - start));
}

void ShapePainter::paint_polycurve(geometry::PolycurveBase& curve, bool area, const SymbolStyle& style)
{
    const std::size_t parts = curve.part_count();
    if (parts == 0)
        return;
    set_style(painter_, style);
    const double reach = pen_reach(style.pen);
    const QRectF within = off_view_may_change(style.pen) ? visible_.adjusted(-reach, -reach, reach, reach)
                                                         : everywhere();
    // A fill without an outline keeps its vertices inside: neighbours
    // thinned apart would open seams between them.
    const double tolerance = !area || style.pen.style() != Qt::NoPen ? tolerance_ : 0;
    if (!area) {
        painter_.setBrush(Qt::NoBrush);
        const bool bevels = bevels_may_stand_for_round_joins(style);
        QPen pen = style.pen;
        if (bevels) {
            pen.setJoinStyle(Qt::BevelJoin);
            painter_.setPen(pen);
        }
        for (std::size_t i = 0; i < parts; ++i) {
            to_device(curve.part(i), true);
            if (stopped_)
                return;
            visible_runs(device_, within, runs_);
            for (const auto& [first, last] : runs_) {
                thin_device_points(std::span(device_).subspan(first, last - first + 1), everywhere(), tolerance,
                                   false, kept_);
                if (bevels)
                    draw_line(pen, style.pen);
                else
                    painter_.drawPolyline(kept_.data(), static_cast<int>(kept_.size()));
            }
        }
        return;
    }
    if (parts == 1) {
        to_device(curve.part(0));
        if (stopped_)
            return;
        thin_device_points(device_, within, tolerance, true, kept_);
        painter_.drawPolygon(kept_.data(), static_cast<int>(kept_.size()));
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (std::size_t i = 0; i < parts; ++i) {
        to_device(curve.part(i));
        if (stopped_)
            return;
        thin_device_points(device_, within, tolerance, true, kept_);
        if (kept_.empty())
            continue;
        path.moveTo(kept_.front());
        for (std::size_t k = 1; k < kept_.size(); ++k)
            path.lineTo(kept_[k]);
    }
    painter_.drawPath(path);
}

void ShapePainter::paint(IGeometry* shape, const SymbolStyle& style)
{
    if (!shape || stopped_ || style.kind == SymbolStyle::Kind::none)
        return;
    geometry::GeometryBase* base = geometry::implementation_if_ours(shape);
    if (!base)
        return;
    if (style.kind == SymbolStyle::Kind::text) {
        MapRect box;
        if (shape_bounds(shape, box))
            paint_text(painter_,
                       QPointF(view_.device_x((box.xmin + box.xmax) / 2), view_.device_y((box.ymin + box.ymax) / 2)),
                       style.text, style);
        return;
    }
    if (const Vertex* point = base->point_vertex()) {
        if (!point->is_empty())
            paint_marker(painter_, QPointF(view_.device_x(point->x), view_.device_y(point->y)), point_style(style));
        return;
    }
    if (geometry::PolycurveBase* curve = base->as_polycurve()) {
        const bool area = shape->GeometryType() == esriGeometryPolygon;
        if (area || style.kind != SymbolStyle::Kind::marker) {
            paint_polycurve(*curve, area, style);
            return;
        }
    }
    if (shape->GeometryType() == esriGeometryEnvelope) {
        MapRect box;
        if (!shape_bounds(shape, box))
            return;
        set_style(painter_, style);
        painter_.drawRect(QRectF(QPointF(view_.device_x(box.xmin), view_.device_y(box.ymax)),
                                QPointF(view_.device_x(box.xmax), view_.device_y(box.ymin))));
        return;
    }
    // Multipoints, and markers on lines or areas: a marker at every vertex.
    const SymbolStyle marker = point_style(style);
    base->visit_vertices([&](std::span<Vertex> vertices) {
        for (const Vertex& v : vertices)
            if (!v.is_empty())
                paint_marker(painter_, QPointF(view_.device_x(v.x), view_.device_y(v.y)), marker);
    });
}

void paint_shape(QPainter& painter, const ViewTransform& view, IGeometry* shape, const SymbolStyle& style)
{
    ShapePainter(painter, view).paint(shape, style);
}

}  // namespace carto
