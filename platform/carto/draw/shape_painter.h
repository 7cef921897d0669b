#pragma once
// Draws shapes with a symbol style on a QPainter through a view transform:
// polygons filled and outlined, lines stroked, points as markers, texts at
// their label point. Only the drawing sources include this header.
#include <cstddef>
#include <functional>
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
class ShapePainter {
public:
    ShapePainter(QPainter& painter, const ViewTransform& view);
    void paint(IGeometry* shape, const SymbolStyle& style);
    // Asked now and then inside a long part: once it answers true, what is
    // left of the shape and every later one is not drawn.
    void stop_when(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
    bool stopped() const { return stopped_; }

private:
    void paint_polycurve(geometry::PolycurveBase& curve, bool area, const SymbolStyle& style);
    // The part's points on the device, in device_. On a raster a line's are
    // decimated as they are projected to columns as wide as the thinning's
    // tolerance (column_decimation.h), so no vertex moves further than that.
    void to_device(const geometry::PathData& part, bool line = false);
    // Whether a line drawn with `pen` may take bevel joins at its gentle
    // turns and be cut at its sharp ones (device_thinning.h): an opaque,
    // solid, round-joined, round-capped pen on a raster.
    bool bevels_may_stand_for_round_joins(const SymbolStyle& style) const;
    void draw_line(const QPen& bevelled, const QPen& round);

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
    bool stopped_ = false;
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
