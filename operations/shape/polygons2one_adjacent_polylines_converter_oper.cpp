#include "operations/shape/polygons2one_adjacent_polylines_converter_oper.h"

#include "operations/shape/multipart2singlepart_converter.h"
#include "operations/shape_utils.h"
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

// Both sides of a shared stretch see it the same way only when both
// polygons are made simple first: a ring of real data that runs over itself
// or crosses itself gives the overlay of the raw rings stretches that belong
// to neither side.
IGeometryPtr simplified_boundary(const IGeometryPtr& polygon)
{
    utils::simplify_geometry(polygon.get(), true);
    IGeometryPtr boundary = ITopologicalOperatorPtr(polygon)->Boundary();
    utils::simplify_geometry(boundary.get(), true);
    return boundary;
}

}  // namespace

Polygons2OneAdjacentPolylinesConverterOper::Polygons2OneAdjacentPolylinesConverterOper(
    Multipart2SinglepartConverter& converter)
    : Multipart2SinglepartConverterOper(converter),
      neighbours_(converter),
      left_index_(required_field(converter.output_table(), L"LEFT_FID")),
      right_index_(required_field(converter.output_table(), L"RIGHT_FID"))
{
}

void Polygons2OneAdjacentPolylinesConverterOper::begin(IRow* row)
{
    pieces_.clear();
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter.null_shapes.skips(shape))
        return;
    IGeometryPtr boundary = simplified_boundary(shape);
    const long long id = row->OID();
    LeftRightBoundaryCutter cutter(static_cast<std::int32_t>(id), boundary);
    if (!boundary->IsEmpty()) {
        ICursorPtr cursor = neighbours_.open(boundary, id);
        for (IRowPtr neighbour = cursor ? cursor->NextRow() : nullptr; neighbour; neighbour = cursor->NextRow()) {
            IGeometryPtr neighbour_shape = IFeaturePtr(neighbour)->ShapeCopy();
            if (neighbour_shape)
                cutter.cut_by(static_cast<std::int32_t>(neighbour->OID()), simplified_boundary(neighbour_shape));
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
    store(piece.shape);
    return true;
}
