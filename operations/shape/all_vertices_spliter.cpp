#include "operations/shape/all_vertices_spliter.h"

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

std::deque<IGeometryPtr> AllVerticesSpliter::process(IGeometry* polyline)
{
    std::deque<IGeometryPtr> pieces;
    ISegmentCollectionPtr segments = polyline;
    if (!segments)
        return pieces;
    IZAwarePtr aware = polyline;
    const bool z_aware = aware && aware->ZAware();
    const ISpatialReferencePtr reference = polyline->SpatialReference();
    for (long i = 0, count = segments->SegmentCount(); i < count; ++i) {
        ISegmentPtr segment = segments->Segment(i);
        IGeometryPtr piece = create_geometry(esriGeometryPolyline);
        if (z_aware)
            IZAwarePtr(piece)->put_ZAware(true);
        piece->put_SpatialReference(reference.get());
        IPointCollectionPtr points = piece;
        points->AddPoint(segment->FromPoint().get());
        points->AddPoint(segment->ToPoint().get());
        pieces.push_back(piece);
    }
    return pieces;
}
