/*
 * Copies the source rows into the output the wizard prepared, then indexes it if asked and passes
 * it on for the map. Without an output table nothing is done.
 */
#include "dialogs/restructure_run.h"

#include "core/dataset_utils.h"
#include "core/map_access.h"
#include "dialogs/restructure_table_dlg.h"
#include "core/created_output.h"

namespace velkor {

void run_restructure(CRestructureTableDlg& wizard, ProgressTracker& tracker, IApplication* application)
{
    ITablePtr output = wizard.output_dataset;
    if (!output)
        return;
    if (IAttributeTablePtr source = wizard.source_table()) {
        // Appending gets an empty guard, so a failed run does not remove the existing table. A new
        // output is kept only if run() returns without throwing.
        CreatedOutput guard{wizard.append ? utils::staged_output() : std::move(wizard.staged_output)};
        TableRestructurer restructurer(ConverterInput::from_layer(source.get()), wizard.use_selected, nullptr);
        restructurer.set_output_table(output.get());
        restructurer.rules = wizard.field_rules;
        restructurer.run(tracker);
        guard.keep();
    }
    if (wizard.create_spatial_index)
        utils::create_spatial_index(IFeatureClassPtr(output).get());
    if (application)
        utils::add_result_to_map(application, output.get(), wizard.add_to_map);
}

}  // namespace velkor
