/*
 * Finds polygon rings that would lose all their area once their coordinates are rounded to a
 * class's integer grid, and removes them. coordinate_grid_of reads origin and scale from the layer
 * definition, and drop_degenerate_rings applies them to a shape in place. Each coordinate is first
 * checked to fit the grid, because the rounding and the area sum rely on it. Only then are rings
 * removed, so a refusal leaves the shape as it was.
 */
#include "platform/geodatabase/filegdb/coordinate_grid.h"

#include <ogr_geometry.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace gdb {
namespace {

// A plain text search, not an XML parse: the first element with this exact tag counts, and one
// with attributes is not found. strtod stops at the closing tag, so "<XYScale>10000</XYScale>"
// gives 10000. Missing, non-numeric and infinite values give none.
std::optional<double> element_number(const std::string& xml, const std::string& tag)
{
    const std::string open = "<" + tag + ">";
    const auto at = xml.find(open);
    if (at == std::string::npos)
        return std::nullopt;
    const char* begin = xml.c_str() + at + open.size();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Grid values beyond this cannot be told apart from the integers' ends, and
// the differences of two of them would not fit.
constexpr double grid_limit = 4611686018427387904.0;  // 2^62

bool on_grid(double value, double origin, const CoordinateGrid& grid)
{
    // The finite test also catches NaN coordinates and products that overflow to infinity.
    const double steps = (value - origin) * grid.xy_scale;
    return std::isfinite(steps) && std::fabs(steps) <= grid_limit;
}

bool ring_on_grid(const OGRLinearRing& ring, const CoordinateGrid& grid)
{
    for (int i = 0; i < ring.getNumPoints(); ++i)
        if (!on_grid(ring.getX(i), grid.x_origin, grid) || !on_grid(ring.getY(i), grid.y_origin, grid))
            return false;
    return true;
}

bool polygon_on_grid(const OGRPolygon& polygon, const CoordinateGrid& grid)
{
    for (const OGRLinearRing* ring : polygon)
        if (!ring_on_grid(*ring, grid))
            return false;
    return true;
}

// Twice the ring's area in grid steps; zero when it snaps to a line or point.
// Taken about the first vertex, in integers: far from the grid's origin the
// products of whole coordinates would lose the small area. The ring's
// vertices lie on the grid (ring_on_grid).
__int128 snapped_double_area(const OGRLinearRing& ring, const CoordinateGrid& grid)
{
    // llround has no defined result for values outside long long, which is why callers run the
    // on-grid checks first.
    auto snap = [&](double value, double origin) { return std::llround((value - origin) * grid.xy_scale); };
    const int n = ring.getNumPoints();
    if (n < 3)
        return 0;
    const long long x_first = snap(ring.getX(0), grid.x_origin), y_first = snap(ring.getY(0), grid.y_origin);
    __int128 sum = 0;
    // Adds up triangles fanned out from the first vertex; edges touching that vertex add nothing,
    // so the loop skips them. Steps (0,0), (4,0), (0,3), (0,0) give 4 * 3 - 0 * 0 = 12, twice the
    // area of 6. With origin 0 and scale 10, the ring (0,0), (3,0), (3,0.04), (0,0) snaps to y = 0
    // throughout and gives 0.
    for (int i = 1; i + 1 < n; ++i) {
        const __int128 x0 = snap(ring.getX(i), grid.x_origin) - x_first;
        const __int128 y0 = snap(ring.getY(i), grid.y_origin) - y_first;
        const __int128 x1 = snap(ring.getX(i + 1), grid.x_origin) - x_first;
        const __int128 y1 = snap(ring.getY(i + 1), grid.y_origin) - y_first;
        // Products of two grid differences can exceed 64 bits, hence the 128-bit sum. Its sign
        // follows the ring's direction, so callers compare only with zero.
        sum += x0 * y1 - x1 * y0;
    }
    return sum;
}

int drop_from_polygon(OGRPolygon& polygon, const CoordinateGrid& grid)
{
    OGRLinearRing* shell = polygon.getExteriorRing();
    if (!shell)
        return 0;
    if (snapped_double_area(*shell, grid) == 0) {
        // Counted before the polygon is emptied, since afterwards no holes are left to count.
        // Holes go with their outer ring whatever their own area.
        const int rings = 1 + polygon.getNumInteriorRings();
        polygon.empty();
        return rings;
    }
    int dropped = 0;
    // Runs backwards so that removing a hole does not shift those still to be looked at.
    for (int i = polygon.getNumInteriorRings() - 1; i >= 0; --i) {
        if (snapped_double_area(*polygon.getInteriorRing(i), grid) == 0) {
            // removeRing counts the outer ring as 0, so hole i is ring i + 1.
            polygon.removeRing(i + 1);
            ++dropped;
        }
    }
    return dropped;
}

}  // namespace

std::optional<CoordinateGrid> coordinate_grid_of(GDALDataset& dataset, const std::string& layer_name)
{
    // This statement is answered by the file geodatabase driver with one row holding the
    // definition as XML. The result layer has to be given back through ReleaseResultSet.
    OGRLayer* result = dataset.ExecuteSQL(("GetLayerDefinition " + layer_name).c_str(), nullptr, nullptr);
    if (!result)
        return std::nullopt;
    std::string xml;
    // The text is copied out and the row destroyed at the end of this statement, before the result
    // it came from is released.
    if (std::unique_ptr<OGRFeature> row{result->GetNextFeature()}; row && row->GetFieldCount() > 0)
        xml = row->GetFieldAsString(0);
    dataset.ReleaseResultSet(result);
    const auto x = element_number(xml, "XOrigin");
    const auto y = element_number(xml, "YOrigin");
    const auto scale = element_number(xml, "XYScale");
    // A scale of zero would put every vertex on the same grid point and make each ring look empty.
    if (!x || !y || !scale || *scale <= 0)
        return std::nullopt;
    return CoordinateGrid{*x, *y, *scale};
}

std::optional<int> drop_degenerate_rings(OGRGeometry& shape, const CoordinateGrid& grid)
{
    // wkbFlatten removes the Z and M flags, so shapes with heights take the same cases; the
    // heights play no part in the area.
    switch (wkbFlatten(shape.getGeometryType())) {
    case wkbPolygon:
        if (!polygon_on_grid(*shape.toPolygon(), grid))
            return std::nullopt;
        return drop_from_polygon(*shape.toPolygon(), grid);
    case wkbMultiPolygon: {
        OGRMultiPolygon& parts = *shape.toMultiPolygon();
        // All parts are checked before the first is changed; checking each just before its removal
        // could refuse a shape already half altered.
        for (const OGRPolygon* part : parts)
            if (!polygon_on_grid(*part, grid))
                return std::nullopt;
        int dropped = 0;
        // Backwards again, because removing a part renumbers those after it.
        for (int i = parts.getNumGeometries() - 1; i >= 0; --i) {
            OGRPolygon& part = *parts.getGeometryRef(i);
            dropped += drop_from_polygon(part, grid);
            // Takes out a part whose outer ring was dropped, and also one that was empty on
            // arrival, which adds nothing to the count.
            if (part.IsEmpty())
                parts.removeGeometry(i);
        }
        return dropped;
    }
    default: return 0;
    }
}

}  // namespace gdb
