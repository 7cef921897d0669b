/*
 * Stands in front of the base class's row processing and lets through only rows that the overlay
 * can use, counting the others in a counter owned elsewhere that is reset when the operator is
 * made.
 */
#include "operations/shape/overlay_converter.h"

#include "operations/null_shape_counter.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

overlay_converter::overlay_converter(TableRestructurer& restructurer, NullShapeCounter& null_shapes)
    : converter(restructurer), null_shapes_(null_shapes)
{
    null_shapes_.reset();
}

void overlay_converter::process(IRow* row)
{
    // A shape that comes from a value source, or has no source field, is not checked, so such rows
    // always go on to the base class.
    const bool copies_shape =
        shape_index < rules.size() && !rules[shape_index].value_source && rules[shape_index].source_index >= 0;
    if (copies_shape) {
        IFeaturePtr feature = row;
        if (feature && null_shapes_.skips(feature->Shape()))
            return;
    }
    converter::process(row);
}
