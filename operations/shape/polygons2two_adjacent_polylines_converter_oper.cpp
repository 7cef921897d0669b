#include "operations/shape/polygons2two_adjacent_polylines_converter_oper.h"

#include "operations/shape/multipart2singlepart_converter.h"
#include "operations/shape/neighbour_boundary_cutter.h"
#include "operations/shape_utils.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

Polygons2TwoAdjacentPolylinesConverterOper::Polygons2TwoAdjacentPolylinesConverterOper(
    Multipart2SinglepartConverter& converter)
    : Multipart2SinglepartConverterOper(converter), neighbours_(converter)
{
}

void Polygons2TwoAdjacentPolylinesConverterOper::begin(IRow* row)
{
    pieces_.clear();
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter.null_shapes.skips(shape))
        return;
    utils::simplify_geometry(shape.get(), true);
    IGeometryPtr boundary = ITopologicalOperatorPtr(shape)->Boundary();
    NeighbourBoundaryCutter cutter(boundary);
    if (!boundary->IsEmpty()) {
        ICursorPtr cursor = neighbours_.open(boundary, row->OID());
        for (IRowPtr neighbour = cursor ? cursor->NextRow() : nullptr; neighbour; neighbour = cursor->NextRow()) {
            IGeometryPtr neighbour_shape = IFeaturePtr(neighbour)->ShapeCopy();
            if (!neighbour_shape)
                continue;
            utils::simplify_geometry(neighbour_shape.get(), true);
            cutter.cut_by(ITopologicalOperatorPtr(neighbour_shape)->Boundary());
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
