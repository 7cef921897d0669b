/*
 * Cuts one row's shape into pieces and hands them out one per call. begin fills result_ by
 * applying each cutter from open_cutters to the pieces made so far, and next takes from that queue
 * until it is empty. When a search or cut fails, the cutters are read a second time to look for a
 * coordinate that is not finite.
 */
#include "operations/shape/crossing_split_converter_oper.h"

#include "core/exception.h"
#include "operations/finite_shape.h"
#include "operations/shape/polyline_cutting.h"
#include "operations/shape/polyline_split_converter.h"
#include "platform/com/com_error.h"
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
    // Cleared before any early return or throw, so next cannot hand out pieces left from the
    // previous row.
    result_.clear();
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter.null_shapes.skips(shape))
        return;
    velkor::require_finite_coordinates(shape, row->OID());
    std::deque<IGeometryPtr> pieces = utils::single_parts(shape);
    try {
        ICursorPtr cutters = open_cutters(IGeometryPtr(IClonePtr(shape)->Clone()), row);
        for (IRowPtr cutter = cutters ? cutters->NextRow() : nullptr; cutter; cutter = cutters->NextRow()) {
            IGeometryPtr cutter_shape = IFeaturePtr(cutter)->ShapeCopy();
            // Later cutters work on the pieces of earlier ones: a line crossed once by each of two
            // cutters at different places goes from 1 piece to 2, then 3.
            if (cutter_shape)
                pieces = utils::cut_pieces(std::move(pieces), {cutter_shape});
        }
    } catch (const _com_error&) {
        // When this finds a bad cutter its own error leaves from here; otherwise the original one
        // is rethrown.
        refuse_unmeasurable_cutter(row);
        throw;
    } catch (const velkor::exception&) {
        refuse_unmeasurable_cutter(row);
        throw;
    }
    result_ = std::move(pieces);
}

void CrossingSplitConverterOper::refuse_unmeasurable_cutter(IRow* row)
{
    // The lines of the input itself are looked through only once a search
    // or a cut failed: each is checked as it is split.
    ICursorPtr cutters = open_cutters(nullptr, row);
    for (IRowPtr cutter = cutters ? cutters->NextRow() : nullptr; cutter; cutter = cutters->NextRow())
        velkor::require_finite_coordinates(IFeaturePtr(cutter)->Shape().get(), cutter->OID());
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
