/*
 * Turns the choices of a finished wizard into a filled statistics table, then opens it in a table
 * window. The choices are copied into a StatisticsBuilder, which runs under a guard on the created
 * output. Display comes last and depends on whether the result is saved, added to the map or
 * shown.
 */
#include "dialogs/table_statistics_run.h"

#include "core/layer_utils.h"
#include "core/map_access.h"
#include "dialogs/table_statistics_dlg.h"
#include "core/created_output.h"
#include "operations/table/statistics_builder.h"
#include "platform/carto/itable_layer.h"

namespace velkor {

namespace {

// Tries a layer first, then a standalone table; a source that is neither gives an empty name.
std::wstring source_name(IUnknown* source)
{
    if (ILayerPtr layer{source})
        return layer->Name();
    if (IStandaloneTablePtr table{source})
        return table->Name();
    return L"";
}

}  // namespace

void run_table_statistics(CTableStatisticsDlg& wizard, ProgressTracker& tracker, IApplication* application)
{
    ITablePtr output = wizard.output_table;
    if (!output || !wizard.source)
        return;
    // Takes over the staged output before any work, so an exception ends the guard without keep().
    CreatedOutput guard{std::move(wizard.staged_output)};
    StatisticsBuilder builder(ConverterInput::from_layer(wizard.source.get()), wizard.use_selected);
    builder.set_output_table(output.get());
    builder.examined_fields.assign(wizard.field_indexes.begin(), wizard.field_indexes.end());
    for (const auto& [property, column] : wizard.property_columns)
        builder.properties.push_back({property, column});
    for (const auto& column : wizard.statistic_columns)
        builder.statistics.push_back({column.statistic, column.field_index, column.column});
    builder.run(tracker);
    guard.keep();

    if (!application)
        return;
    IAttributeTablePtr shown;
    if (wizard.save_result) {
        shown = utils::add_result_to_map(application, output.get(), wizard.add_to_map);
        if (!wizard.show_result)
            return;
    }
    // Still empty for a temporary result, or when add_result_to_map returned nothing.
    if (!shown) {
        shown = IAttributeTablePtr(utils::make_layer_or_table(output.get()));
        // A temporary result is named after the table it describes, not after its file.
        IStandaloneTablePtr table{shown};
        if (table && !wizard.save_result)
            table->put_Name(source_name(wizard.source.get()) + L" statistics");
    }
    if (shown)
        utils::open_table_window(application, shown.get());
}

}  // namespace velkor
