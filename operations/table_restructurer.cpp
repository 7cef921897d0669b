/*
 * Sets up and closes a run that fills an output table by one rule per field; the row work is done
 * by the converter made in create_operator. The base run calls prepare first, then
 * create_operator, and report only after success. The on-error counts and the null-shape counter
 * carry results from the converter to report.
 */
#include "operations/table_restructurer.h"

#include <utility>

#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/table_restructurer_converter.h"
#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

TableRestructurer::TableRestructurer(const ConverterInput& input, bool selected_only, IQueryFilterPtr query_filter)
    : SelectConverter(input, std::move(query_filter))
{
    cursor_creator().use_selection = selected_only;
}

TableRestructurer::~TableRestructurer() = default;

void TableRestructurer::prepare(velkor::ProgressTracker&)
{
    // Checked before the edit session opens, since the code below and the converter both read the
    // output's fields.
    if (!output_table())
        _com_issue_errorex(E_POINTER, L"The converter has no output table.");
    IFieldsPtr fields = output_table()->Fields();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        FieldRule& rule = rules[i];
        // Constant rules (-2 or below) are switched off too. The change is made in the public
        // rules themselves and outlasts the run.
        if (rule.source_index != -1 && !fields->Field(static_cast<long>(i))->Editable())
            rule.source_index = -1;
    }
    // One count per rule, in field order, so report can use the same index to find the field's
    // name.
    on_error_counts_.assign(rules.size(), 0);
    null_shapes_.reset();
}

std::unique_ptr<TableConverter::Operator> TableRestructurer::create_operator(const ICursorPtr&)
{
    return std::make_unique<converter>(*this);
}

void TableRestructurer::report(velkor::ProgressTracker& tracker)
{
    SelectConverter::report(tracker);
    null_shapes_.report(tracker, res::str::null_shapes_kept_without_centroid);
    IFieldsPtr fields = output_table()->Fields();
    for (std::size_t i = 0; i < on_error_counts_.size(); ++i) {
        if (on_error_counts_[i] > 0)
            tracker.report_warning(velkor::format_string_2(res::str::on_error_values_written,
                                                           std::to_wstring(on_error_counts_[i]),
                                                           fields->Field(static_cast<long>(i))->Name()));
    }
}

std::vector<TableRestructurer::FieldRule> TableRestructurer::copy_rules(const std::vector<int>& sources)
{
    std::vector<FieldRule> result;
    result.reserve(sources.size());
    // Sources {2, -1, 0} copy source field 2 into output field 0, leave field 1 alone and copy
    // source field 0 into field 2.
    for (int source : sources)
        result.emplace_back(source);
    return result;
}
