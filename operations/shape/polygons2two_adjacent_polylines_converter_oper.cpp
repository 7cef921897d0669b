/*
 * Cuts a polygon's boundary where neighbours touch it and writes each piece with the polygon's own
 * attributes. begin fills pieces_ for the row, by comparing segments or, where that is not enough,
 * by overlays; next then takes one piece per call from the back until none is left. Ids do not
 * decide who writes a shared stretch, so each polygon's row gives its own copy.
 */
#include "operations/shape/polygons2two_adjacent_polylines_converter_oper.h"

#include "operations/shape/boundary_segments.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/neighbour_boundary_cutter.h"
#include "operations/shape/polygon_boundary.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

Polygons2TwoAdjacentPolylinesConverterOper::Polygons2TwoAdjacentPolylinesConverterOper(
    Multipart2SinglepartConverter& converter, std::size_t boundary_memory)
    : Multipart2SinglepartConverterOper(converter), neighbours_(converter),
      boundaries_(converter, false, boundary_memory)
{
}

void Polygons2TwoAdjacentPolylinesConverterOper::begin(IRow* row)
{
    // A row whose null shape is skipped thus ends with no pieces, and next returns false at once.
    pieces_.clear();
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter.null_shapes.skips(shape))
        return;
    const long long id = row->OID();
    // The boundary read at the start serves when plain coordinates keep
    // all there is.
    if (!has_z_or_m(shape.get())) {
        if (const std::optional<BoundaryLines> lines = boundaries_.find(id)) {
            if (!cut_along_shared_segments(id, BoundarySegments(*lines, shape)))
                cut_by_overlays(id, polygon_boundary(shape.get(), false));
            return;
        }
    }
    // The polygon is simplified but its boundary is not, just as cut_by_overlays treats the
    // neighbours, so both sides are compared alike.
    IGeometryPtr boundary = polygon_boundary(shape.get(), false);
    if (boundary->IsEmpty() || !cut_along_shared_segments(id, BoundarySegments(boundary)))
        cut_by_overlays(id, boundary);
}

bool Polygons2TwoAdjacentPolylinesConverterOper::cut_along_shared_segments(long long id, const BoundarySegments& own)
{
    if (!own.comparable())
        return false;
    if (!boundaries_.near(own.lines().box, id, near_))
        return false;
    matcher_.reset(own.lines());
    // Filled completely before any cutting, so that a neighbour that cannot be matched returns
    // false with pieces_ still empty.
    std::vector<BoundarySegments::Ids> shared;
    for (const NeighbourBoundaries::Neighbour& neighbour : near_) {
        BoundarySegments::Ids segments;
        if (!matcher_.match(neighbour.lines, segments))
            return false;
        if (!segments.empty())
            shared.push_back(std::move(segments));
    }
    // As NeighbourBoundaryCutter does: each neighbour cuts the most recent
    // piece.
    std::vector<BoundarySegments::Ids> stack{own.all()};
    // With segments 0 to 5, a first neighbour sharing 1 and 2 leaves {1, 2} below {0, 3, 4, 5}. A
    // second one sharing 4 splits only the top, giving {1, 2}, {4}, {0, 3, 5}, and next writes
    // these from the last to the first.
    BoundarySegments::Ids taken;
    BoundarySegments::Ids left;
    for (const BoundarySegments::Ids& segments : shared) {
        if (stack.empty())
            break;
        BoundarySegments::Ids top = std::move(stack.back());
        stack.pop_back();
        BoundarySegments::split(top, segments, taken, left);
        // The order of the two pushes matters: what is left has to lie on top for the next
        // neighbour to cut. When nothing is left, the taken piece itself is on top and is cut
        // next.
        if (!taken.empty())
            stack.push_back(taken);
        if (!left.empty())
            stack.push_back(left);
    }
    for (const BoundarySegments::Ids& piece : stack)
        pieces_.push_back(own.polyline(piece));
    return true;
}

void Polygons2TwoAdjacentPolylinesConverterOper::cut_by_overlays(long long id, const IGeometryPtr& boundary)
{
    // Made even for an empty boundary, so that finish sets pieces_ in either case.
    NeighbourBoundaryCutter cutter(boundary);
    if (!boundary->IsEmpty()) {
        ICursorPtr cursor = neighbours_.open(boundary, id);
        for (IRowPtr neighbour = cursor ? cursor->NextRow() : nullptr; neighbour; neighbour = cursor->NextRow()) {
            IGeometryPtr neighbour_shape = IFeaturePtr(neighbour)->ShapeCopy();
            if (neighbour_shape)
                cutter.cut_by(polygon_boundary(neighbour_shape.get(), false));
        }
    }
    pieces_ = cutter.finish();
}

bool Polygons2TwoAdjacentPolylinesConverterOper::next(IRow* row)
{
    if (pieces_.empty())
        return false;
    IGeometryPtr piece = std::move(pieces_.back());
    pieces_.pop_back();
    store(piece);
    copy_attributes(converter.field_map, row);
    return true;
}
