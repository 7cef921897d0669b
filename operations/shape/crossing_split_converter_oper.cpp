#include "operations/shape/crossing_split_converter_oper.h"

#include "operations/shape/polyline_cutting.h"
#include "operations/shape/polyline_split_converter.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

CrossingSplitConverterOper::CrossingSplitConverterOper(PolylineSplitConverter& converter)
    : DecomposeConverterOper(converter), converter(converter)
{
    converter.null_shapes.reset();
}

void CrossingSplitConverterOper::begin(IRow* row)
{
    result_.clear();
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter.null_shapes.skips(shape))
        return;
    ICursorPtr cutters = open_cutters(IGeometryPtr(IClonePtr(shape)->Clone()), row);
    std::deque<IGeometryPtr> pieces = utils::single_parts(shape);
    for (IRowPtr cutter = cutters ? cutters->NextRow() : nullptr; cutter; cutter = cutters->NextRow()) {
        IGeometryPtr cutter_shape = IFeaturePtr(cutter)->ShapeCopy();
        if (cutter_shape)
            pieces = utils::cut_pieces(std::move(pieces), {cutter_shape});
    }
    result_ = std::move(pieces);
}

bool CrossingSplitConverterOper::next(IRow* row)
{
    if (result_.empty())
        return false;
    IGeometryPtr piece = std::move(result_.back());
    result_.pop_back();
    store(piece);
    copy_attributes(converter.field_map, row);
    return true;
}
