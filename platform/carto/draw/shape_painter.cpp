#include "platform/carto/draw/shape_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

namespace {

// Vertices put on the device between two looks at the stop and pause.
constexpr std::size_t vertices_per_piece = 1 << 16;
// Points of a line drawn in one call: beyond, stroking takes long enough to
// keep a window from answering. Pieces share their end points.
constexpr std::size_t points_per_piece = 1 << 12;

}  // namespace

struct ShapePainter::Job {
    // Holds the parts `curve` reads.
    IGeometryPtr shape;
    const geometry::PolycurveBase* curve = nullptr;
    SymbolStyle style;
    bool area = false;
    // Where the path may be thinned and cut, and how finely.
    QRectF within;
    double tolerance = 0;
    // A line's pen, and whether it takes bevels for its round joins.
    QPen pen;
    bool bevels = false;
    std::size_t part = 0;
    // The part being put on the device: its straightened copy when it has
    // curves, its next vertex, and the columns decimating a line.
    PathData straight;
    std::size_t vertex = 0;
    std::optional<ColumnDecimation> columns;
    bool projected = false;
    // The line part being drawn: its visible runs are known, the next run,
    // whether that run is thinned into kept_, and the next point of kept_.
    bool runs_known = false;
    std::size_t run = 0;
    bool run_thinned = false;
    std::size_t point = 0;
    // The rings of an area of several parts.
    QPainterPath path;

    void next_part()
    {
        ++part;
        straight = {};
        vertex = 0;
        columns.reset();
        projected = false;
        runs_known = false;
        run = 0;
        run_thinned = false;
        point = 0;
    }
};

ShapePainter::~ShapePainter() = default;

bool ShapePainter::break_after_piece()
{
    if (cancelled_ && cancelled_()) {
        stopped_ = true;
        device_.clear();
        return true;
    }
    return pause_ && pause_();
}

bool ShapePainter::project_part(Job& job)
{
    const PathData& part = job.curve->part(job.part);
    const bool curved = part.has_curves();
    if (job.vertex == 0) {
        if (curved)
            job.straight = part.straightened(view_.resolution() / 2);
        device_.clear();
        if (!job.area && tolerance_ > 0)
            job.columns.emplace(device_, column_origin_, tolerance_);
    }
    const std::vector<Vertex>& vertices = curved ? job.straight.vertices : part.vertices;
    while (job.vertex < vertices.size()) {
        const std::size_t end = std::min(vertices.size(), job.vertex + vertices_per_piece);
        for (; job.vertex < end; ++job.vertex) {
            const Vertex& v = vertices[job.vertex];
            const QPointF point(view_.device_x(v.x), view_.device_y(v.y));
            // A damaged record's NaN would make the painter fill for minutes.
            if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
                ++not_finite_;
                continue;
            }
            if (job.columns)
                job.columns->add(point);
            else
                device_.push_back(point);
        }
        if (job.vertex < vertices.size() && break_after_piece())
            return false;
    }
    if (job.columns)
        job.columns->finish();
    job.columns.reset();
    job.projected = true;
    return true;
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

// Draws the points cut at their sharp turns into pieces with the bevelled
// pen, or whole with the round one where the pieces would be too short.
void ShapePainter::draw_line(std::span<const QPointF> points, const QPen& bevelled, const QPen& round)
{
    if (!sharp_turns(points, bevelled.widthF() * pixel_ratio_, turns_)) {
        painter_.setPen(round);
        painter_.drawPolyline(points.data(), static_cast<int>(points.size()));
        painter_.setPen(bevelled);
        return;
    }
    std::size_t start = 0;
    for (const std::size_t turn : turns_) {
        painter_.drawPolyline(points.data() + start, static_cast<int>(turn - start + 1));
        start = turn;
    }
    painter_.drawPolyline(points.data() + start, static_cast<int>(points.size() - start));
}

bool ShapePainter::draw_line_runs(Job& job)
{
    if (!job.runs_known) {
        visible_runs(device_, job.within, runs_);
        job.runs_known = true;
    }
    for (; job.run < runs_.size(); ++job.run, job.run_thinned = false, job.point = 0) {
        if (!job.run_thinned) {
            const auto [first, last] = runs_[job.run];
            thin_device_points(std::span(device_).subspan(first, last - first + 1), everywhere(), job.tolerance,
                               false, kept_);
            job.run_thinned = true;
        }
        while (true) {
            const std::size_t end = std::min(kept_.size(), job.point + points_per_piece);
            const std::span<const QPointF> piece(kept_.data() + job.point, end - job.point);
            if (job.bevels)
                draw_line(piece, job.pen, job.style.pen);
            else
                painter_.drawPolyline(piece.data(), static_cast<int>(piece.size()));
            if (end >= kept_.size())
                break;
            job.point = end - 1;
            if (break_after_piece())
                return false;
        }
    }
    return true;
}

void ShapePainter::start_polycurve(IGeometry* shape, geometry::PolycurveBase& curve, bool area,
                                   const SymbolStyle& style)
{
    auto job = std::make_unique<Job>();
    job->shape = IGeometryPtr(shape);
    job->curve = &curve;
    job->style = style;
    job->area = area;
    const double reach = pen_reach(style.pen);
    job->within = off_view_may_change(style.pen) ? visible_.adjusted(-reach, -reach, reach, reach) : everywhere();
    // A fill without an outline keeps its vertices inside: neighbours
    // thinned apart would open seams between them.
    job->tolerance = !area || style.pen.style() != Qt::NoPen ? tolerance_ : 0;
    job->pen = style.pen;
    if (!area) {
        job->bevels = bevels_may_stand_for_round_joins(style);
        if (job->bevels)
            job->pen.setJoinStyle(Qt::BevelJoin);
    }
    job->path.setFillRule(Qt::OddEvenFill);
    job_ = std::move(job);
}

bool ShapePainter::advance()
{
    Job& job = *job_;
    // Another painting may have come between two steps.
    set_style(painter_, job.style);
    if (!job.area) {
        painter_.setBrush(Qt::NoBrush);
        painter_.setPen(job.pen);
    }
    const std::size_t parts = job.curve->part_count();
    for (; job.part < parts; job.next_part()) {
        if ((!job.projected && !project_part(job)) || (!job.area && !draw_line_runs(job))) {
            if (!stopped_)
                return false;
            job_.reset();
            return true;
        }
        if (!job.area)
            continue;
        thin_device_points(device_, job.within, job.tolerance, true, kept_);
        if (parts == 1) {
            painter_.drawPolygon(kept_.data(), static_cast<int>(kept_.size()));
            continue;
        }
        if (kept_.empty())
            continue;
        job.path.moveTo(kept_.front());
        for (std::size_t k = 1; k < kept_.size(); ++k)
            job.path.lineTo(kept_[k]);
    }
    if (job.area && parts > 1)
        painter_.drawPath(job.path);
    job_.reset();
    return true;
}

bool ShapePainter::resume()
{
    return !job_ || advance();
}

bool ShapePainter::paused() const
{
    return job_ != nullptr;
}

bool ShapePainter::paint(IGeometry* shape, const SymbolStyle& style)
{
    job_.reset();
    not_finite_ = 0;
    if (!shape || stopped_ || style.kind == SymbolStyle::Kind::none)
        return true;
    geometry::GeometryBase* base = geometry::implementation_if_ours(shape);
    if (!base)
        return true;
    auto on_device = [&](const Vertex& v, QPointF& at) {
        at = QPointF(view_.device_x(v.x), view_.device_y(v.y));
        if (std::isfinite(at.x()) && std::isfinite(at.y()))
            return true;
        ++not_finite_;
        return false;
    };
    QPointF at;
    if (style.kind == SymbolStyle::Kind::text) {
        MapRect box;
        if (shape_bounds(shape, box) &&
            on_device(Vertex{(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2}, at))
            paint_text(painter_, at, style.text, style);
        return true;
    }
    if (const Vertex* point = base->point_vertex()) {
        if (!point->is_empty() && on_device(*point, at))
            paint_marker(painter_, at, point_style(style));
        return true;
    }
    if (geometry::PolycurveBase* curve = base->as_polycurve()) {
        const bool area = shape->GeometryType() == esriGeometryPolygon;
        if (area || style.kind != SymbolStyle::Kind::marker) {
            if (curve->part_count() == 0)
                return true;
            start_polycurve(shape, *curve, area, style);
            return advance();
        }
    }
    if (shape->GeometryType() == esriGeometryEnvelope) {
        MapRect box;
        if (!shape_bounds(shape, box))
            return true;
        set_style(painter_, style);
        painter_.drawRect(QRectF(QPointF(view_.device_x(box.xmin), view_.device_y(box.ymax)),
                                QPointF(view_.device_x(box.xmax), view_.device_y(box.ymin))));
        return true;
    }
    // Multipoints, and markers on lines or areas: a marker at every vertex.
    const SymbolStyle marker = point_style(style);
    base->visit_vertices([&](std::span<Vertex> vertices) {
        for (const Vertex& v : vertices)
            if (!v.is_empty() && on_device(v, at))
                paint_marker(painter_, at, marker);
    });
    return true;
}

void paint_shape(QPainter& painter, const ViewTransform& view, IGeometry* shape, const SymbolStyle& style)
{
    ShapePainter(painter, view).paint(shape, style);
}

}  // namespace carto
