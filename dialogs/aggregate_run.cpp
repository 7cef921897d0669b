/*
 * Runs the aggregation set up in the wizard, then shows the result in the map, in a table window
 * or both. The wizard supplies the output table, the grouping fields and the plan, and must have
 * them ready beforehand; with no output or source nothing happens.
 */
#include "dialogs/aggregate_run.h"

#include "core/layer_utils.h"
#include "core/map_access.h"
#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_functions.h"
#include "dialogs/polylines_intersections_report.h"
#include "core/created_output.h"
#include "core/resource_text.h"
#include "operations/table/aggregator.h"
#include "operations/table/polylines_have_intersections.h"
#include "platform/carto/imap.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

}  // namespace

void run_aggregation(CAggregateDlg& wizard, ProgressTracker& tracker, IApplication* application)
{
    ITablePtr output = wizard.output_table;
    IAttributeTablePtr source = wizard.source_table();
    if (!output || !source)
        return;
    // Takes the staged output over from the wizard. An exception that leaves this function
    // bypasses guard.keep() below.
    CreatedOutput guard{std::move(wizard.staged_output)};
    std::vector<std::int32_t> groups(wizard.group_by_fields.begin(), wizard.group_by_fields.end());
    Aggregator aggregator(ConverterInput::from_layer(source.get()), std::move(groups), wizard.use_selected, false,
                          nullptr, -1);
    aggregator.set_output_table(output.get());
    // Uses the plan because its order matches the output fields.
    for (const auto& entry : wizard.output_plan)
        aggregator.aggregates.push_back({entry.function, entry.field_index});
    aggregator.geometry_mode = aggregate::geometry_mode(wizard.geometry_choice);
    aggregator.buffer_distance = wizard.effective_buffer_size();
    aggregator.ordered = wizard.use_input_order;
    try {
        aggregator.run(tracker);
    } catch (const PolylinesHaveIntersections& failure) {
        report_polyline_intersections(failure, wizard.document, res::str::polylines_intersect);
    }
    guard.keep();

    // Without an application there is nowhere to show the result, but the output is already kept.
    if (!application)
        return;
    IAttributeTablePtr shown =
        utils::add_result_to_map(application, output.get(), !wizard.do_not_save && wizard.add_to_map);
    // An unsaved table is not added to the map, so it is opened whatever show_result says.
    if (wizard.do_not_save || wizard.show_result) {
        if (!shown)
            shown = IAttributeTablePtr(utils::make_layer_or_table(output.get()));
        if (shown)
            utils::open_table_window(application, shown.get());
    }
}

}  // namespace velkor
