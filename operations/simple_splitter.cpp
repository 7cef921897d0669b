#include "operations/simple_splitter.h"

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"

void SimpleSplitter::reset()
{
    index = 0;
}

IGeometryPtr SimpleSplitter::next_part()
{
    IGeometryCollectionPtr parts = geometry;
    if (!parts || index >= parts->GeometryCount())
        return nullptr;
    IGeometryPtr part = parts->Geometry(index);
    ++index;
    return wrap_part(part);
}

IGeometryPtr MultipointSplitter::wrap_part(IGeometry* part)
{
    return IGeometryPtr(part);
}

IGeometryPtr PolylineSplitter::next_part()
{
    // A polyline of one path is its own piece: wrapping a copy of the path
    // would hold a very long line twice.
    IGeometryCollectionPtr parts = geometry;
    if (index == 0 && parts && parts->GeometryCount() == 1 && geometry->GeometryType() == esriGeometryPolyline) {
        ++index;
        return geometry;
    }
    return SimpleSplitter::next_part();
}

IGeometryPtr PolylineSplitter::wrap_part(IGeometry* part)
{
    IGeometryPtr polyline = create_geometry(esriGeometryPolyline);
    IGeometryCollectionPtr(polyline)->AddGeometry(part);
    return polyline;
}
