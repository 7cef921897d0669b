#include "operations/shape/left_right_boundary_cutter.h"

#include <utility>

#include "operations/shape_utils.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/itopological_operator.h"

LeftRightBoundaryCutter::LeftRightBoundaryCutter(std::int32_t polygon_id, IGeometryPtr boundary)
    : polygon_id_(polygon_id), boundary_(std::move(boundary))
{
}

void LeftRightBoundaryCutter::cut_by(std::int32_t neighbour_id, IGeometry* neighbour_boundary)
{
    if (!boundary_ || boundary_->IsEmpty() || !neighbour_boundary || neighbour_id == polygon_id_)
        return;
    ITopologicalOperatorPtr own(boundary_);
    IGeometryPtr shared = own->Intersect(neighbour_boundary, esriGeometry1Dimension);
    if (shared->IsEmpty())
        return;
    // The rest is what the neighbour's boundary leaves, not the boundary less
    // the shared stretch: where the two boundaries cross at a shallow angle
    // the stretch holds computed points off the boundary, and it would no
    // longer be taken out.
    IGeometryPtr rest = own->Difference(neighbour_boundary);
    utils::simplify_geometry(shared.get(), true);
    if (neighbour_id > polygon_id_ && !shared->IsEmpty())
        pieces_.push_back({shared, polygon_id_, neighbour_id});
    boundary_ = rest;
    utils::simplify_geometry(boundary_.get(), true);
}

std::deque<LeftRightBoundaryCutter::Piece> LeftRightBoundaryCutter::finish()
{
    std::deque<Piece> pieces = std::move(pieces_);
    pieces_.clear();
    if (boundary_ && !boundary_->IsEmpty())
        pieces.push_back({boundary_, polygon_id_, -1});
    boundary_ = nullptr;
    return pieces;
}
