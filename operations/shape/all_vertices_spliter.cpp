#include "operations/shape/all_vertices_spliter.h"

#include <span>

#include "operations/shape/walk_limits.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/polyline.h"
#include "platform/geometry/spatial_reference.h"

std::deque<IGeometryPtr> AllVerticesSpliter::process(IGeometry* polyline)
{
    std::deque<IGeometryPtr> pieces;
    if (!ISegmentCollectionPtr(polyline))
        return pieces;
    geometry::GeometryBase& source = geometry::implementation_of(polyline, L"polyline");
    const bool z_aware = source.ZAware();
    const ISpatialReferencePtr reference = polyline->SpatialReference();
    // Each piece is built from the two stored vertices of its segment: no
    // segment or point objects in between.
    source.visit_vertices([&](std::span<geometry::Vertex> run) {
        for (std::size_t i = 1; i < run.size(); ++i) {
            velkor::walk_limits::check_cancel();
            auto piece = com::make<Polyline>();
            if (z_aware)
                piece->put_ZAware(true);
            piece->put_SpatialReference(reference.get());
            geometry::PathData segment;
            segment.vertices = {run[i - 1], run[i]};
            piece->add_part(std::move(segment));
            pieces.emplace_back(piece.get());
        }
    });
    return pieces;
}
