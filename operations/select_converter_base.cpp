/*
 * Writes output rows through one insert cursor and one reused row buffer, making each shape
 * acceptable to the output on the way. The operator raises the converter's two counters as it
 * stores shapes, and report() turns them into warnings after the run. The converter must therefore
 * outlive its operator.
 */
#include "operations/select_converter_base.h"

#include "core/dataset_utils.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/itopological_operator2.h"
#include "platform/geometry/izaware.h"
#include "res/string_ids.h"

namespace {

const ITablePtr& required_output(const SelectConverterBase& converter)
{
    if (!converter.output_table())
        _com_issue_errorex(E_POINTER, L"The converter has no output table.");
    return converter.output_table();
}

}  // namespace

// insert_cursor is declared first, so its check for an output runs before the other initialisers
// use that output. Clearing the counters here makes them cover one operator's run.
SelectConverterBase::Operator::Operator(SelectConverterBase& converter)
    : insert_cursor(required_output(converter)->Insert(false)), row_buffer(converter.output_table()->CreateRowBuffer()),
      has_z(utils::has_z(IFeatureClassPtr(converter.output_table()))), converter_(converter)
{
    converter_.shapes_stored_empty_ = 0;
    converter_.shapes_repaired_ = 0;
}

void SelectConverterBase::Operator::flush()
{
    insert_cursor->Flush();
}

void SelectConverterBase::Operator::put_value(long index, const VARIANT& value)
{
    try {
        row_buffer->put_Value(index, value);
    } catch (const _com_error& error) {
        // Only a NULL refused as not nullable is retried; other errors go to the caller.
        if (error.Error() != FDO_E_FIELD_NOT_NULLABLE || value.vt() != VT_NULL)
            throw;
        row_buffer->put_Value(index, VARIANT());
    }
}

void SelectConverterBase::Operator::store(IGeometry* shape)
{
    IFeatureBufferPtr feature_buffer = row_buffer;
    if (!feature_buffer)
        return;
    // The buffer still holds the previous row's shape; cleared first, it cannot end up in this row
    // if a later step raises.
    feature_buffer->putref_Shape(nullptr);
    if (IZAwarePtr aware = shape)
        aware->put_ZAware(has_z);
    // Taken before simplification, to tell a shape that collapsed from one that arrived empty.
    const bool had_shape = shape && !shape->IsEmpty();
    utils::simplify_geometry(shape, true);
    // A shape that encloses nothing (two points, points on one line) is
    // simplified to an empty one: written so, and counted.
    const bool simplified_empty = had_shape && shape->IsEmpty();
    ITopologicalOperator2Ptr extended = shape;
    try {
        feature_buffer->putref_Shape(shape);
        if (simplified_empty)
            ++converter_.shapes_stored_empty_;
        return;
    } catch (const _com_error& error) {
        if (error.Error() == FDO_E_SHAPE_REFUSED) {
            utils::put_empty_shape(feature_buffer);
            ++converter_.shapes_stored_empty_;
            return;
        }
        // Other errors also fall through to the second attempt, without the Z repair.
        if (error.Error() == FDO_E_Z_VALUES_MISSING || error.Error() == FDO_E_Z_VALUES_MISSING_2)
            utils::repair_z_values(shape);
    }
    bool emptied = false;
    if (extended) {
        try {
            utils::simplify_geometry(extended.get(), true);
        } catch (const _com_error&) {
            // The second attempt below decides.
        }
    } else if (shape && !IPointPtr(shape)) {
        // With no topological operator to simplify it again, a shape other than a point is
        // emptied; a point is tried again.
        shape->SetEmpty();
        emptied = true;
    }
    emptied = emptied || simplified_empty;
    feature_buffer->putref_Shape(shape);
    // Counted after the second attempt, so a raise leaves the counters alone. A shape that
    // simplification had already emptied counts as empty, not repaired.
    ++(emptied ? converter_.shapes_stored_empty_ : converter_.shapes_repaired_);
}

void SelectConverterBase::Operator::store_as_read(IGeometry* shape)
{
    IFeatureBufferPtr feature_buffer = row_buffer;
    if (!feature_buffer)
        return;
    if (IZAwarePtr aware = shape)
        aware->put_ZAware(has_z);
    try {
        feature_buffer->putref_Shape(shape);
        return;
    } catch (const _com_error&) {
        // Made acceptable below, and said so.
    }
    // Simplification inside store() may be enough, and then it counts nothing. If the sum was 3
    // before and is still 3, the change is counted here as a repair.
    const long counted = converter_.shapes_repaired_ + converter_.shapes_stored_empty_;
    store(shape);
    if (converter_.shapes_repaired_ + converter_.shapes_stored_empty_ == counted)
        ++converter_.shapes_repaired_;
}

void SelectConverterBase::Operator::store_built(IGeometry* shape)
{
    // store() does not count a shape that arrives empty and is accepted, so it is counted before
    // the call.
    if (!shape || shape->IsEmpty())
        ++converter_.shapes_stored_empty_;
    store(shape);
}

IDatasetPtr SelectConverterBase::edited_table()
{
    return IDatasetPtr(output_table());
}

void SelectConverterBase::report(velkor::ProgressTracker& tracker)
{
    if (shapes_stored_empty_ > 0)
        tracker.report_warning(
            velkor::format_string_1(res::str::shapes_stored_empty, std::to_wstring(shapes_stored_empty_)));
    if (shapes_repaired_ > 0)
        tracker.report_warning(velkor::format_string_1(res::str::shapes_repaired, std::to_wstring(shapes_repaired_)));
}
