/*
 * Sets up an identity overlay run and reports on it, while the work on each row is left to
 * IdentityConverterOper. The overlay layer is stored before the run; prepare then clears the
 * overlay field mappings that cannot be written, and report warns of pieces and remainders counted
 * as lost.
 */
#include "operations/shape/identity_converter.h"

#include <string>
#include <utility>

#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/shape/identity_converter_oper.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

IdentityConverter::IdentityConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter)
    : DecomposeConverter(input, use_selection, std::move(query_filter))
{
}

void IdentityConverter::set_overlay_layer(const ConverterInput& overlay)
{
    overlay_ = overlay;
}

void IdentityConverter::prepare(velkor::ProgressTracker& tracker)
{
    DecomposeConverter::prepare(tracker);
    if (overlay_field_map.empty() || !output_table())
        return;
    IFieldsPtr fields = output_table()->Fields();
    for (std::size_t i = 0; i < overlay_field_map.size(); ++i) {
        // The map is indexed by output field, and -1 marks a field that takes no overlay value.
        // With field 2 read-only, {-1, 3, 5} becomes {-1, 3, -1}.
        if (overlay_field_map[i] != -1 && !fields->Field(static_cast<long>(i))->Editable())
            overlay_field_map[i] = -1;
    }
}

std::unique_ptr<TableConverter::Operator> IdentityConverter::create_operator(const ICursorPtr&)
{
    return std::make_unique<IdentityConverterOper>(*this);
}

void IdentityConverter::report(velkor::ProgressTracker& tracker)
{
    DecomposeConverter::report(tracker);
    null_shapes.report(tracker);
    // Each warning appears only when its count is above zero.
    if (pieces_lost > 0)
        tracker.report_warning(velkor::format_string_1(res::str::overlay_pieces_lost, std::to_wstring(pieces_lost)));
    if (remainders_lost > 0)
        tracker.report_warning(velkor::format_string_1(res::str::remainders_lost, std::to_wstring(remainders_lost)));
}
