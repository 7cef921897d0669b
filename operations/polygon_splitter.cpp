/*
 * Takes a polygon apart by exterior ring. reset() lists the rings and rewinds the index, and each
 * next_part() call builds one new polygon from the next ring, returning null once the list is used
 * up.
 */
#include "operations/polygon_splitter.h"

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipolygon.h"

PolygonSplitter::PolygonSplitter() = default;

PolygonSplitter::~PolygonSplitter() = default;

void PolygonSplitter::reset()
{
    index = 0;
    // A geometry that is not a polygon leaves the list empty, so the first next_part() already
    // returns null.
    IPolygonPtr polygon = geometry;
    exterior_rings = polygon ? polygon->QueryExteriorRings() : std::vector<IRingPtr>();
}

IGeometryPtr PolygonSplitter::next_part()
{
    if (index < 0 || index >= static_cast<long>(exterior_rings.size()))
        return nullptr;
    IPolygonPtr source = geometry;
    IGeometryPtr piece = create_geometry(esriGeometryPolygon);
    IGeometryCollectionPtr rings = piece;
    const IRingPtr& exterior = exterior_rings[static_cast<std::size_t>(index)];
    // Interior rings first; storing the piece simplifies it into ring order.
    for (const IRingPtr& interior : source->QueryInteriorRings(exterior))
        rings->AddGeometry(IGeometryPtr(interior));
    rings->AddGeometry(IGeometryPtr(exterior));
    ++index;
    return piece;
}
