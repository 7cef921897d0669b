/*
 * Splits a boundary step by step, keeping the uncut rest at the back of a deque, where each call
 * of cut_by picks it up.
 */
#include "operations/shape/neighbour_boundary_cutter.h"

#include <utility>

#include "operations/shape_utils.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/itopological_operator.h"

NeighbourBoundaryCutter::NeighbourBoundaryCutter(IGeometryPtr boundary)
{
    if (boundary && !boundary->IsEmpty())
        pieces_.push_back(std::move(boundary));
}

void NeighbourBoundaryCutter::cut_by(IGeometry* neighbour_boundary)
{
    if (pieces_.empty() || !neighbour_boundary)
        return;
    IGeometryPtr piece = pieces_.back();
    pieces_.pop_back();
    utils::simplify_geometry(piece.get(), true);
    ITopologicalOperatorPtr own(piece);
    IGeometryPtr shared = own->Intersect(neighbour_boundary, esriGeometry1Dimension);
    // What the neighbour leaves (see LeftRightBoundaryCutter::cut_by).
    IGeometryPtr rest = own->Difference(neighbour_boundary);
    // The rest is pushed last so that the next neighbour cuts it: a boundary becomes S1, R1 after
    // one neighbour and S1, S2, R2 after two. Empty results are not kept.
    if (!shared->IsEmpty())
        pieces_.push_back(shared);
    if (!rest->IsEmpty())
        pieces_.push_back(rest);
}

std::deque<IGeometryPtr> NeighbourBoundaryCutter::finish()
{
    // Leaves the cutter without pieces, so a later cut_by does nothing.
    return std::exchange(pieces_, {});
}
