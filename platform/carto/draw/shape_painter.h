#pragma once
// Draws shapes with a symbol style on a QPainter through a view transform:
// polygons filled and outlined, lines stroked, points as markers, texts at
// their label point. Only the drawing sources include this header.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "platform/carto/draw/symbol_style.h"
#include "platform/carto/view_transform.h"
#include "platform/geometry/fwd.h"

namespace geometry {
struct PathData;
class PolycurveBase;
}  // namespace geometry

namespace carto {

// Draws shape after shape on one painter, reusing its point buffers. Lines
// and rings are thinned to what the raster can show (device_thinning.h).
// Vertices that are not finite numbers (a damaged record) are left out of
// what is painted. A line or area of many vertices is painted in pieces:
// its vertices put on the device some tens of thousands at a time, a line
// drawn some thousands of points at a time; between two pieces the
// painting may stop (stop_when) or pause until resume() (pause_when), so
// that a window drawing in steps answers inside one long shape.
class ShapePainter {
public:
    ShapePainter(QPainter& painter, const ViewTransform& view);
    ~ShapePainter();
    ShapePainter(const ShapePainter&) = delete;
    ShapePainter& operator=(const ShapePainter&) = delete;

    // Paints the shape; false when it paused between two pieces and waits
    // for resume(). A shape still waiting is dropped by the next paint.
    bool paint(IGeometry* shape, const SymbolStyle& style);
    // Goes on with a paused shape; false when it paused again.
    bool resume();
    bool paused() const;
    // Asked between pieces: once it answers true, what is left of the shape
    // and every later one is not drawn.
    void stop_when(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
    bool stopped() const { return stopped_; }
    // Asked between pieces: when it answers true, the painting pauses.
    void pause_when(std::function<bool()> pause) { pause_ = std::move(pause); }
    // The vertices of the shape painted last that were left out for not
    // being finite numbers.
    std::size_t vertices_left_out() const { return not_finite_; }

private:
    struct Job;
    void start_polycurve(IGeometry* shape, geometry::PolycurveBase& curve, bool area, const SymbolStyle& style);
    // Paints the job on from where it stopped; false when it paused.
    bool advance();
    // Puts the job's part on the device from its next vertex, into
    // device_; false when it paused or stopped first. On a raster a line's
    // points are decimated as they are projected to columns as wide as the
    // thinning's tolerance (column_decimation.h), so no vertex moves
    // further than that.
    bool project_part(Job& job);
    // Draws the job's line part from its next visible run; false when it
    // paused or stopped first.
    bool draw_line_runs(Job& job);
    // After a piece: true when the painting stops or pauses there.
    bool break_after_piece();
    // Whether a line drawn with `pen` may take bevel joins at its gentle
    // turns and be cut at its sharp ones (device_thinning.h): an opaque,
    // solid, round-joined, round-capped pen on a raster.
    bool bevels_may_stand_for_round_joins(const SymbolStyle& style) const;
    void draw_line(std::span<const QPointF> points, const QPen& bevelled, const QPen& round);

    QPainter& painter_;
    const ViewTransform& view_;
    // What the device can show in the painter's coordinates; the whole
    // plane when that is not known (a recording, a turned or scaled
    // painter), so that nothing is left out.
    QRectF visible_;
    // pixel_tolerance in the painter's coordinates on a raster; 0 elsewhere,
    // where a vector output can be enlarged.
    double tolerance_ = 0;
    // Device pixels a unit of the painter's coordinates, on a raster.
    double pixel_ratio_ = 1;
    // Where the device's pixel columns start in the painter's coordinates,
    // so that decimation columns never straddle a pixel's edge.
    double column_origin_ = 0;
    std::function<bool()> cancelled_;
    std::function<bool()> pause_;
    bool stopped_ = false;
    std::size_t not_finite_ = 0;
    // The shape being painted in pieces; null between shapes.
    std::unique_ptr<Job> job_;
    std::vector<QPointF> device_;
    std::vector<QPointF> kept_;
    std::vector<std::pair<std::size_t, std::size_t>> runs_;
    std::vector<std::size_t> turns_;
};

void paint_shape(QPainter& painter, const ViewTransform& view, IGeometry* shape, const SymbolStyle& style);
void paint_marker(QPainter& painter, QPointF at, const SymbolStyle& style);
void paint_text(QPainter& painter, QPointF at, const QString& text, const SymbolStyle& style);
// The map rectangle of a shape; false for an empty one.
bool shape_bounds(IGeometry* shape, MapRect& bounds);

}  // namespace carto
