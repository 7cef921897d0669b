// Extract Map: the wizard's choices turned into an extraction, run with
// progress, its warnings shown once it is over, and its group layer added
// to the map when asked.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/layer_search.h"
#include "config/export_data_config.h"
#include "core/progress_tracker_warnings.h"
#include "core/resource_text.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/message_box.h"
#include "dialogs/export_data_dlg.h"
#include "exchange/extract_map.h"
#include "platform/carto/icontents_view.h"
#include "platform/carto/imap.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

using namespace velkor;

// Gives SelectExportableLayers the clonable predicate form that the layer search takes. The inner
// filter is built anew for each call, so this class holds no state and its copies are
// interchangeable.
class SelectValidLayers final : public utils::clonable_filter_pred<ILayerPtr, SelectValidLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override { return SelectExportableLayers()(layer); }
};

class CExportDataCmd final : public Command<CommandExBase, command_rows::ExportDataCmd, config::ExportDataConfig> {
public:
    // Uses the same layer test as the export, so the command is offered only when the focus map
    // has a layer that passes it.
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectValidLayers()); }

    // Settings fill the dialog, the dialog fills the job, and the job's result goes to the map.
    // The settings are only read here; what the user changes in the dialog is not written back by
    // this method.
    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        dialog_of<CExportDataDlg> dlg(nullptr, document, settings.showSummaryPage->value());
        dlg.add_to_map = settings.addDataToCurMap->value();
        dlg.storage_type = settings.gxTableType->value;
        dlg.spatial_index_type = settings.createSpatialIndex->value;
        dlg.area_choice = settings.extractionArea->value;
        dlg.layer_choice = settings.extractionSource->value;
        dlg.clip_features = settings.clipFeatures->value();
        dlg.project_data = settings.projectOutputData->value();
        // The dialog gets a clone, so that work on its reference cannot alter the object held by
        // the settings. Without a stored reference the dialog keeps its own initial value.
        if (const ISpatialReferencePtr& reference = settings.outputCoordinateSystem->value())
            dlg.output_spatial_reference = reference->Clone();
        if (dlg.DoModal() != IDOK)
            return;

        // Type and path are derived together from what the user left in the dialog, so this has to
        // follow DoModal().
        const extract_storage storage = extract_storage_of(dlg.storage_type, dlg.output_path());
        ExtractMap job(dlg.export_layers, storage.type, 0);
        job.output_path = storage.path;
        job.extraction_area = dlg.area_geometry;
        job.clip_features = dlg.clip_features;
        job.create_spatial_index = dlg.spatial_index_type;
        job.project_output_data = dlg.project_data;
        job.output_spatial_reference = dlg.output_spatial_reference;
        // Its warnings go into its own box below, not the common one after the run.
        WarningKeepingTracker shown_here(tracker, false);
        job.run(shown_here);
        // Reached only when run() returns; an exception from it skips both the warning box and the
        // change to the map.
        if (!job.warnings().empty()) {
            std::wstring text = load_string(res::str::extract_finished_with_warnings);
            for (const std::wstring& warning : job.warnings())
                text += L"\n\n" + warning;
            message_box(text, MB_OK | MB_ICONWARNING);
        }
        // The group layer can be null even when adding was asked for, so both are tested.
        if (dlg.add_to_map && job.output_group_layer()) {
            // The layer is added before the refreshes below, so that the table of contents and the
            // map are redrawn with it. Either view may be missing and is then skipped.
            document->FocusMap()->AddLayer(ILayerPtr(job.output_group_layer()).get());
            if (IContentsViewPtr view = document->CurrentContentsView())
                view->Refresh(VARIANT());
            if (IActiveViewPtr active = document->ActiveView())
                active->Refresh();
        }
    }
};

const CommandClass<CExportDataCmd> extract_map;

}  // namespace
