/*
 * Breaks shapes into single-part polylines and cuts a set of pieces by a list of cutters. The
 * cutters take effect one after another, each on what the previous one left, and both sides of a
 * cut go through single_parts before they join the next round. Shapes are simplified in place
 * through shared pointers, so the geometries a caller passes in may be changed, although the
 * deques themselves are copies.
 */
#include "operations/shape/polyline_cutting.h"

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "operations/shape_utils.h"

namespace utils {

std::deque<IGeometryPtr> single_parts(IGeometry* geometry)
{
    std::deque<IGeometryPtr> parts;
    if (!geometry || geometry->IsEmpty())
        return parts;
    // Simplification can change the number of parts, so it has to run before the collection is
    // counted.
    simplify_geometry(geometry, true);
    IGeometryCollectionPtr collection = geometry;
    if (!collection)
        return parts;
    const ISpatialReferencePtr reference = geometry->SpatialReference();
    IZAwarePtr aware = geometry;
    const bool z_aware = aware && aware->ZAware();
    for (long i = 0, count = collection->GeometryCount(); i < count; ++i) {
        IGeometryPtr part = create_geometry(esriGeometryPolyline);
        if (z_aware)
            IZAwarePtr(part)->put_ZAware(true);
        part->put_SpatialReference(reference.get());
        IGeometryCollectionPtr(part)->AddGeometry(collection->Geometry(i).get());
        simplify_geometry(part.get(), true);
        parts.push_back(part);
    }
    return parts;
}

namespace {

// The cutter as a polyline: itself, or a polygon's boundary; null for other
// shapes.
IPolylinePtr cutter_line(const IGeometryPtr& cutter)
{
    if (!cutter)
        return nullptr;
    if (IPolylinePtr line = cutter)
        return line;
    ITopologicalOperatorPtr topology = cutter;
    if (!topology)
        return nullptr;
    // A shape whose boundary cannot be computed counts as no cutter: the null makes cut_pieces
    // skip it instead of ending the whole cut.
    try {
        return IPolylinePtr(topology->Boundary());
    } catch (const _com_error&) {
        return nullptr;
    }
}

bool has_content(const IGeometryPtr& geometry)
{
    return geometry && !geometry->IsEmpty();
}

}  // namespace

// Pieces are taken from the back and results appended at the back, so every cutter that is applied
// reverses the order. Pieces A, B, C that nothing splits come out as C, B, A after one cutter and
// as A, B, C after two; callers that depend on the order must allow for this.
std::deque<IGeometryPtr> cut_pieces(std::deque<IGeometryPtr> pieces, std::deque<IGeometryPtr> cutters)
{
    while (!cutters.empty()) {
        IPolylinePtr cutter = cutter_line(cutters.back());
        cutters.pop_back();
        if (!cutter)
            continue;
        simplify_geometry(cutter.get(), true);
        std::deque<IGeometryPtr> cut;
        while (!pieces.empty()) {
            IGeometryPtr piece = pieces.back();
            pieces.pop_back();
            simplify_geometry(piece.get(), true);
            IGeometryPtr left;
            IGeometryPtr right;
            ITopologicalOperatorPtr(piece)->Cut(cutter.get(), left, right);
            // Content on just one side also counts as a split, and the piece is then replaced by
            // the parts of that side.
            const bool split = has_content(left) || has_content(right);
            for (const IGeometryPtr& side : {left, right}) {
                if (has_content(side)) {
                    for (IGeometryPtr& part : single_parts(side.get()))
                        cut.push_back(std::move(part));
                }
            }
            // With both sides empty the cut gave nothing back, so the piece itself is carried on;
            // otherwise the line would vanish from the result.
            if (!split)
                cut.push_back(piece);
        }
        pieces = std::move(cut);
    }
    return pieces;
}

}  // namespace utils
