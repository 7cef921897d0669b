/*
 * Cuts a polygon's boundary into lines, so that a stretch shared with a neighbour is written once
 * with the ids of both sides. begin works out all pieces of a row, by comparing segments where
 * that is enough and by overlays otherwise, and next hands them out one per call from the back.
 * The polygon with the lower id makes the piece of a shared stretch; the one with the higher id
 * only takes it out of its rest.
 */
#include "operations/shape/polygons2one_adjacent_polylines_converter_oper.h"

#include "operations/shape/boundary_segments.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/polygon_boundary.h"
#include "operations/shape/simple_shape_store.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

long required_field(const ITablePtr& output, const wchar_t* name)
{
    const long index = output->FindField(name);
    if (index < 0)
        _com_issue_errorex(E_INVALIDARG, std::wstring(L"The output has no field ") + name + L".");
    return index;
}

}  // namespace

Polygons2OneAdjacentPolylinesConverterOper::Polygons2OneAdjacentPolylinesConverterOper(
    Multipart2SinglepartConverter& converter, std::size_t boundary_memory)
    : Multipart2SinglepartConverterOper(converter), neighbours_(converter),
      boundaries_(converter, true, boundary_memory),
      left_index_(required_field(converter.output_table(), L"LEFT_FID")),
      right_index_(required_field(converter.output_table(), L"RIGHT_FID"))
{
}

void Polygons2OneAdjacentPolylinesConverterOper::begin(IRow* row)
{
    pieces_.clear();
    // cut_by_overlays leaves this flag alone, so a value from an earlier row would send its pieces
    // to the wrong store.
    pieces_simple_ = false;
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
                cut_by_overlays(id, polygon_boundary(shape.get(), true));
            return;
        }
    }
    bool simple = false;
    IGeometryPtr boundary = polygon_boundary(shape.get(), true, &simple);
    // An empty boundary goes to the overlay path, which then searches for no neighbours.
    if (boundary->IsEmpty() || !cut_along_shared_segments(id, BoundarySegments(boundary, simple)))
        cut_by_overlays(id, boundary);
}

// Returns false when the own boundary, the neighbour lookup or any one match cannot be handled by
// comparing segments; the caller then starts over with overlays.
bool Polygons2OneAdjacentPolylinesConverterOper::cut_along_shared_segments(long long id, const BoundarySegments& own)
{
    if (!own.comparable())
        return false;
    if (!boundaries_.near(own.lines().box, id, near_))
        return false;
    matcher_.reset(own.lines());
    // Matches are collected before any piece is made, so that even a failure at the last neighbour
    // leaves pieces_ empty for the overlays.
    std::vector<std::pair<std::int32_t, BoundarySegments::Ids>> shared;
    for (const NeighbourBoundaries::Neighbour& neighbour : near_) {
        BoundarySegments::Ids segments;
        if (!matcher_.match(neighbour.lines, segments))
            return false;
        if (!segments.empty())
            shared.emplace_back(static_cast<std::int32_t>(neighbour.id), std::move(segments));
    }
    // As LeftRightBoundaryCutter does: every neighbour takes its stretch
    // away, the ones with higher ids make a piece of it.
    const auto own_id = static_cast<std::int32_t>(id);
    // For polygon 5 with segments 0 to 5, neighbour 3 sharing 0 and 1, and neighbour 8 sharing 2
    // and 3: the first two leave `rest` without a piece, 2 and 3 become the piece (5, 8), and 4
    // and 5 become (5, -1).
    BoundarySegments::Ids rest = own.all();
    BoundarySegments::Ids taken;
    BoundarySegments::Ids left;
    for (const auto& [neighbour_id, segments] : shared) {
        if (neighbour_id == own_id)
            continue;
        BoundarySegments::split(rest, segments, taken, left);
        // Happens when earlier neighbours have already taken all the segments this one shares.
        if (taken.empty())
            continue;
        rest.swap(left);
        if (neighbour_id > own_id)
            pieces_.push_back({own.polyline(taken), own_id, neighbour_id});
    }
    // Added last, so that next, which reads from the back, writes it first.
    if (!rest.empty())
        pieces_.push_back({own.polyline(rest), own_id, -1});
    pieces_simple_ = own.lines().simple;
    return true;
}

void Polygons2OneAdjacentPolylinesConverterOper::cut_by_overlays(long long id, const IGeometryPtr& boundary)
{
    LeftRightBoundaryCutter cutter(static_cast<std::int32_t>(id), boundary);
    if (!boundary->IsEmpty()) {
        ICursorPtr cursor = neighbours_.open(boundary, id);
        for (IRowPtr neighbour = cursor ? cursor->NextRow() : nullptr; neighbour; neighbour = cursor->NextRow()) {
            IGeometryPtr neighbour_shape = IFeaturePtr(neighbour)->ShapeCopy();
            if (neighbour_shape)
                cutter.cut_by(static_cast<std::int32_t>(neighbour->OID()),
                              polygon_boundary(neighbour_shape.get(), true));
        }
    }
    pieces_ = cutter.finish();
}

bool Polygons2OneAdjacentPolylinesConverterOper::next(IRow*)
{
    if (pieces_.empty())
        return false;
    LeftRightBoundaryCutter::Piece piece = std::move(pieces_.back());
    pieces_.pop_back();
    put_value(left_index_, VARIANT(piece.left_id));
    put_value(right_index_, VARIANT(piece.right_id));
    // The short way is tried only for runs of a simple boundary; when it declines, the ordinary
    // store takes the piece.
    if (!pieces_simple_ || !utils::put_simple_shape(row_buffer, piece.shape, has_z))
        store(piece.shape);
    return true;
}
