/*
 * Runs a many-to-one command from dialog to map. One template, instantiated per dialog type,
 * pre-fills the dialog, takes over the output it staged, aggregates the input's groups into that
 * table and keeps the result only when rows were written. Order matters: a return or an exception
 * before keep() leaves the output to be discarded. The three entry points differ only in the
 * dialog type and in the rule for the map.
 */
#include "commands/many2one_runs.h"

#include <cstdint>
#include <vector>

#include "core/created_output.h"
#include "config/many2one_config.h"
#include "core/dataset_utils.h"
#include "core_ui/dialog_framework.h"
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "dialogs/aggregate_functions.h"
#include "dialogs/many2one_dlgs.h"
#include "dialogs/polylines_intersections_report.h"
#include "operations/table/aggregator.h"
#include "operations/table/polylines_have_intersections.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// A layer showing the output's path is refreshed even when the result is
// not added (the point commands), or the map is left alone (polylines).
enum class map_rule { refresh_when_not_added, only_when_added };

// One shape per group: copied fields take the group's first value, the
// fields the operation fills are left to it.
void aggregate_into(const vk_simple_tool_fc_gf_dlg& dlg, const ITablePtr& output, IMxDocument* document,
                    ProgressTracker& tracker)
{
    // A negative group_field means no group field: the list then stays empty. Field 3 gives {3},
    // -1 gives {}.
    std::vector<std::int32_t> groups;
    if (dlg.group_field >= 0)
        groups.push_back(dlg.group_field);
    Aggregator aggregator(ConverterInput::from_layer(dlg.input_layer().get()), std::move(groups),
                          dlg.child.use_selected, dlg.use_input_order, nullptr, dlg.order_field);
    aggregator.set_output_table(output.get());
    aggregator.geometry_mode = 1;
    // One aggregate is added per field source, in the same order. Source kinds 1, 0, 1 give first,
    // none, first.
    for (const auto& source : dlg.field_sources)
        aggregator.aggregates.push_back(
            {source.kind == 1 ? aggregate::fun_first : aggregate::fun_none, source.source_index});
    // Crossing or branching polylines are reported and the exception ends here, so the caller goes
    // on to its row count. Other exceptions pass through the caller and skip keep().
    try {
        aggregator.run(tracker);
    } catch (const PolylinesHaveIntersections& failure) {
        report_polyline_intersections(failure, document, res::str::the_input_polyline_theme_has_intersection);
    }
}

template <class D>
void run_many_to_one(IApplication* application, IMxDocument* document, const config::Many2OneConfig& settings,
                     const utils::filter_pred<ILayerPtr>& filter, ProgressTracker& tracker, map_rule rule)
{
    dialog_of<D> dlg(nullptr, document, &filter);
    dlg.child.add_to_map = settings.addDataToCurMap->value();
    dlg.child.output_kind = settings.gxTableType->value;
    dlg.child.create_spatial_index = settings.createSpatialIndex->value();
    dlg.use_input_order = settings.useNaturalOrder->value();
    if (dlg.DoModal() != IDOK)
        return;

    CreatedOutput output(std::move(dlg.staged_output));
    const ITablePtr table = output.table();
    aggregate_into(dlg, table, document, tracker);
    // The null test comes first, as RowCount() is called through the pointer. A null filter counts
    // all rows.
    if (!table || table->RowCount(nullptr) == 0) {
        message_box(load_string(res::str::no_features_were_written_so_no), MB_ICONINFORMATION);
        return;
    }
    // Built once the rows are in and before keep(), so that an exception while indexing still
    // leaves no output.
    if (dlg.child.create_spatial_index)
        utils::create_spatial_index(IFeatureClassPtr(table));
    output.keep();
    // With add_to_map off, the point commands still make the call, passing false, to refresh
    // layers on the same path; the polyline command skips it.
    if (rule == map_rule::refresh_when_not_added || dlg.child.add_to_map)
        utils::add_result_to_map(application, table.get(), dlg.child.add_to_map);
}

}  // namespace

void execute_points2polygon(IApplication* application, IMxDocument* document, const config::Many2OneConfig& settings,
                            const utils::filter_pred<ILayerPtr>& filter, ProgressTracker& tracker)
{
    run_many_to_one<CPoints2PolygonDlg>(application, document, settings, filter, tracker,
                                        map_rule::refresh_when_not_added);
}

void execute_points2polyline(IApplication* application, IMxDocument* document, const config::Many2OneConfig& settings,
                             const utils::filter_pred<ILayerPtr>& filter, ProgressTracker& tracker)
{
    run_many_to_one<CPoints2PolylineDlg>(application, document, settings, filter, tracker,
                                         map_rule::refresh_when_not_added);
}

void execute_polylines2polygon(IApplication* application, IMxDocument* document, const config::Many2OneConfig& settings,
                               const utils::filter_pred<ILayerPtr>& filter, ProgressTracker& tracker)
{
    run_many_to_one<CPolylines2PolygonDlg>(application, document, settings, filter, tracker, map_rule::only_when_added);
}

}  // namespace velkor
