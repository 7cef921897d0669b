/*
 * Writes the pieces of a split polyline as separate rows. begin opens a stream of pieces for the
 * row's shape, and each call of next takes one piece and gives it the row's attributes, until the
 * stream is empty.
 */
#include "operations/shape/polyline_split_converter_oper.h"

#include <utility>

#include "operations/shape/polyline_split_converter.h"
#include "operations/shape/simple_shape_store.h"
#include "operations/shape_utils.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

PolylineSplitConverterOper::PolylineSplitConverterOper(PolylineSplitConverter& converter,
                                                       std::unique_ptr<GeometryProcessor> processor)
    : DecomposeConverterOper(converter), converter_(converter), processor_(std::move(processor))
{
    converter_.null_shapes.reset();
}

void PolylineSplitConverterOper::begin(IRow* row)
{
    // Dropped before the null check, so that a skipped row leaves no pieces of the previous one
    // for next.
    pieces_.reset();
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter_.null_shapes.skips(shape))
        return;
    // Must come before the stream is opened: it refuses a shape whose walk would not end, naming
    // the row by its OID.
    processor_->require_bounded(shape, row->OID());
    pieces_ = processor_->stream(shape);
}

bool PolylineSplitConverterOper::next(IRow* row)
{
    IGeometryPtr piece = pieces_ ? pieces_->take_last() : nullptr;
    if (!piece)
        return false;
    // A single straight segment goes into the buffer directly, without the cost of simplifying.
    // The second test runs only if the first holds, and a failure of either leads to the ordinary
    // store.
    if (!utils::is_simple_segment_line(piece.get()) || !utils::put_simple_shape(row_buffer, piece.get(), has_z)) {
        utils::simplify_geometry(piece.get(), true);
        store(piece);
    }
    copy_attributes(converter_.field_map, row);
    return true;
}
