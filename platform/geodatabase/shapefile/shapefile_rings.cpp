#include "platform/geodatabase/shapefile/shapefile_rings.h"

#include <ogr_geometry.h>

namespace gdb {
namespace {

// Twice the signed area in the plane: negative for clockwise rings. Z takes
// no part.
double signed_area(const OGRLinearRing& ring)
{
    double sum = 0;
    const int n = ring.getNumPoints();
    for (int i = 0; i + 1 < n; ++i)
        sum += ring.getX(i) * ring.getY(i + 1) - ring.getX(i + 1) * ring.getY(i);
    return sum;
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
    double sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    return turns(sum, exterior);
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
