/*
 * Sets up the selection use of a converter that writes several rows per input row and, in prepare,
 * switches off the field map entries whose output field cannot be written.
 */
#include "operations/decompose_converter.h"

#include <utility>

#include "platform/com/com_error.h"

DecomposeConverter::DecomposeConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter)
    : SelectConverter(input, std::move(query_filter))
{
    cursor_creator().use_selection = use_selection;
}

void DecomposeConverter::prepare(velkor::ProgressTracker&)
{
    if (field_map.empty())
        return;
    // Checked only after the empty map has returned, so a converter without mapped attributes gets
    // through here without an output table.
    if (!output_table())
        _com_issue_errorex(E_POINTER, L"The converter has no output table.");
    IFieldsPtr fields = output_table()->Fields();
    for (std::size_t i = 0; i < field_map.size(); ++i) {
        if (field_map[i] != -1 && !fields->Field(static_cast<long>(i))->Editable())
            field_map[i] = -1;
    }
}
