#include "platform/geodatabase/shapefile/shapefile_rings.h"

#include <ogr_geometry.h>

#include <cstddef>
#include <utility>

namespace gdb {
namespace {

// Twice the signed area in the plane: negative for clockwise rings. Z takes
// no part. Summed about the first vertex: products of whole coordinates far
// from the origin lose more than the area of a thin ring, and an overlay's
// sliver of a hair's width would turn into a hole.
template <typename Vertices>
double signed_area(const Vertices& at, std::size_t n)
{
    if (n == 0)
        return 0;
    const auto [ox, oy] = at(0);
    double sum = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto [x0, y0] = at(i);
        const auto [x1, y1] = at(i + 1);
        sum += (x0 - ox) * (y1 - oy) - (x1 - ox) * (y0 - oy);
    }
    return sum;
}

double signed_area(const OGRLinearRing& ring)
{
    const auto at = [&](std::size_t i) {
        const int k = static_cast<int>(i);
        return std::pair{ring.getX(k), ring.getY(k)};
    };
    return signed_area(at, static_cast<std::size_t>(ring.getNumPoints()));
}

bool turns(double area, bool exterior)
{
    return (exterior && area > 0) || (!exterior && area < 0);
}

void orient(OGRPolygon& polygon)
{
    bool exterior = true;
    for (OGRLinearRing* ring : polygon) {
        if (turns(signed_area(*ring), exterior))
            ring->reversePoints();
        exterior = false;
    }
}

}  // namespace

bool shapefile_turns_ring(const std::vector<geometry::Vertex>& ring, bool exterior)
{
    const auto at = [&](std::size_t i) { return std::pair{ring[i].x, ring[i].y}; };
    return turns(signed_area(at, ring.size()), exterior);
}

void orient_rings_for_shapefile(OGRGeometry& shape)
{
    switch (wkbFlatten(shape.getGeometryType())) {
    case wkbPolygon: orient(*shape.toPolygon()); break;
    case wkbMultiPolygon:
        for (OGRPolygon* polygon : *shape.toMultiPolygon())
            orient(*polygon);
        break;
    default: break;
    }
}

}  // namespace gdb
