/*
 * Builds one output row from each input row and inserts it. For each row, process checks the
 * shape, stores a copied shape first, applies the remaining rules through write_rule and then
 * inserts the shared row buffer. A value that cannot be produced is replaced and counted, so it
 * does not cost the row.
 */
#include "operations/table_restructurer_converter.h"

#include "core/resource_text.h"
#include "operations/finite_shape.h"
#include "operations/text_case.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

// Without a geometry field the result is the field count: 5 for a table of five fields. With one
// rule per field, that index matches no rule, and the shape steps are skipped.
unsigned first_geometry_field(IFields* fields)
{
    const long count = fields->FieldCount();
    for (long i = 0; i < count; ++i) {
        if (fields->Field(i)->Type() == esriFieldTypeGeometry)
            return static_cast<unsigned>(i);
    }
    return static_cast<unsigned>(count);
}

ISpatialReferencePtr spatial_reference_of(ITable* table)
{
    IGeoDatasetPtr geo_dataset = table;
    return geo_dataset ? geo_dataset->SpatialReference() : nullptr;
}

}  // namespace

TableRestructurer::converter::converter(TableRestructurer& restructurer)
    : Operator(restructurer), rules(restructurer.rules), shape_index(first_geometry_field(row_buffer->Fields())),
      output_spatial_reference(spatial_reference_of(restructurer.output_table())), projector_(output_spatial_reference),
      on_error_counts_(restructurer.on_error_counts_), refuse_non_finite_shapes_(restructurer.refuse_non_finite_shapes),
      count_rows_without_shape_(restructurer.count_rows_without_shape), null_shapes_(restructurer.null_shapes_)
{
    // write_rule indexes the counts by rule, so there must be at least as many counts as rules.
    on_error_counts_.resize(rules.size(), 0);
}

std::wstring TableRestructurer::converter::progress_text(long row_count) const
{
    return velkor::format_string_1(res::str::converting_rows, std::to_wstring(row_count));
}

// The default keeps the shape. A null result makes process drop the whole row.
IGeometryPtr TableRestructurer::converter::transform_shape(const IGeometryPtr& shape)
{
    return shape;
}

void TableRestructurer::converter::process(IRow* row)
{
    current_row = row;
    expression_row_.put_Row(current_row);
    row_without_shape_ = false;
    // Rows that are not features have no shape to count or check.
    if (IFeaturePtr feature = current_row) {
        if (count_rows_without_shape_)
            row_without_shape_ = null_shapes_.count_if_missing(feature->Shape());
        if (refuse_non_finite_shapes_)
            velkor::require_finite_coordinates(feature->Shape().get(), row->OID());
    }

    // Covers shape rules without an expression; a calculated shape is left to write_rule.
    if (shape_index < rules.size() && !rules[shape_index].value_source) {
        IGeometryPtr shape;
        // An empty shape is written as none: there is nothing to calculate from.
        if (rules[shape_index].source_index >= 0 && !row_without_shape_) {
            // A copy, because the projector works on the shape in place and the source feature
            // must not change.
            if (IFeaturePtr feature = current_row)
                shape = feature->ShapeCopy();
        }
        if (shape) {
            shape = transform_shape(shape);
            // Returns before any rule is applied, so a dropped row adds nothing to the on-error
            // counts.
            if (!shape)
                return;
            if (output_spatial_reference)
                projector_.project(shape.get());
        }
        // Called for a null shape too: the buffer is reused, and the previous row's shape would
        // otherwise stay in it.
        store(shape);
    }

    for (std::size_t i = 0; i < rules.size(); ++i)
        write_rule(i, rules[i]);

    insert_cursor->InsertRow(row_buffer);
}

void TableRestructurer::converter::write_rule(std::size_t index, const FieldRule& rule)
{
    const bool is_shape_field = index == shape_index;
    if (is_shape_field && row_without_shape_) {
        store(nullptr);  // counted already; nothing to calculate a shape from
        return;
    }
    // Without an expression, -1 writes nothing, -2 writes the constant, and 3 goes on to copy
    // source field 3, except for the shape field, which process has already stored.
    if (!rule.value_source && (rule.source_index < 0 || is_shape_field)) {
        if (rule.source_index <= -2)
            put_value(static_cast<long>(index), rule.value);
        return;
    }
    try {
        VARIANT value =
            rule.value_source ? rule.value_source->evaluate(&expression_row_) : current_row->Value(rule.source_index);
        if (is_shape_field) {
            IGeometryPtr shape = value.vt() == VT_UNKNOWN ? IGeometryPtr(value.punkVal()) : nullptr;
            // This error is caught below, so a calculated value that is no geometry gives a row
            // without a shape and adds one to the count.
            if (!shape)
                _com_issue_errorex(DISP_E_TYPEMISMATCH, L"The calculated shape is not a geometry.");
            store(shape);
        } else {
            utils::change_text_case(value, rule.text_case);
            row_buffer->put_Value(static_cast<long>(index), value);
        }
    } catch (...) {
        // Whatever failed (reading, evaluating, casing, writing), the rule's
        // on-error value stands in; its own failure ends the run.
        if (is_shape_field)
            store(nullptr);
        else
            put_value(static_cast<long>(index), rule.value);
        // Counted only once the substitute has been written.
        ++on_error_counts_[index];
    }
}
