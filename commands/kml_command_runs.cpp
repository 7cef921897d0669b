/*
 * Runs the export to KML and the import from it, each in two stages. The execute functions show
 * the dialog and stop unless it closes with OK; the run functions then read the choices out of
 * that same dialog object, which therefore has to live until the work is done. The import goes on
 * to index its outputs and add them to the map when the dialog asks for it.
 */
#include "commands/kml_command_runs.h"

#include "config/export2kml_config.h"
#include "core/dataset_utils.h"
#include "core_ui/dialog_framework.h"
#include "core/map_access.h"
#include "exchange/export2kml_dlg.h"
#include "exchange/export2kml_writer.h"
#include "exchange/import_from_kml_dlg.h"
#include "exchange/kml_import.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"
#include "platform/geometry/ienvelope.h"

namespace velkor {

void execute_export_to_kml(IApplication* application, const config::Export2KMLConfig& settings,
                           ProgressTracker& tracker)
{
    dialog_of<CExport2KMLDlg> dialog(nullptr, utils::document_of(application).get());
    // The settings keep the choices of a list as numbers, which are cast back to the dialog's
    // enumerations; the stored numbers have to follow the order of those enumerators.
    dialog.bound_type = static_cast<CExport2KMLDlg::TExportBound>(settings.boundType->value);
    dialog.show_labels = settings.showLabels->value();
    dialog.extrude = settings.extrude->value();
    dialog.extrude_by_field = settings.extrudeByField->value();
    dialog.use_bound = settings.useBound->value();
    dialog.altitude_value = settings.extrudeValue->value();
    dialog.altitude_units = static_cast<KMLOpts::TAltUnits>(settings.extrudeAltUnits->value);
    dialog.altitude_mode = static_cast<KMLOpts::TExtrudeAltMode>(settings.extrudeAltMode->value);
    // Not taken from the settings: each new dialog starts with the sides drawn.
    dialog.draw_sides = true;
    if (dialog.DoModal() != IDOK)
        return;
    run_export_to_kml(application, dialog, tracker);
}

void execute_import_from_kml(IApplication* application, KMLImport& import, ProgressTracker& tracker)
{
    // The importer belongs to the caller and outlasts this dialog, so what it holds can serve a
    // later click.
    dialog_of<ImportFromKMLDlg> dialog(nullptr, utils::document_of(application).get());
    if (dialog.DoModal() != IDOK)
        return;
    run_import_from_kml(application, import, dialog, tracker);
}

void run_export_to_kml(IApplication* application, CExport2KMLDlg& dialog, ProgressTracker& tracker)
{
    IMxDocumentPtr document{application ? application->Document() : nullptr};
    IMapPtr map = document ? document->FocusMap() : nullptr;
    // Held in a local pointer because the writer is given the bare one and must not outlive the
    // geometry. Without a document the map passed along is null.
    IGeometryPtr boundary = dialog.get_boundary_geometry();
    Export2KMLWriter writer(map.get(), boundary.get());
    // The options go by address from the dialog, so they are the ones the user left there on OK.
    if (IFeatureLayerPtr layer = dialog.get_input_layer())
        writer.write(dialog.output_path, tracker, ILayerPtr(layer).get(), &dialog.options);
}

void run_import_from_kml(IApplication* application, KMLImport& import, ImportFromKMLDlg& dialog,
                         ProgressTracker& tracker)
{
    IMxDocumentPtr document{application ? application->Document() : nullptr};
    IActiveViewPtr view = document ? document->ActiveView() : nullptr;
    // Fetched on every run and null without an active view; current_dataframe_only goes along in
    // the settings.
    IGeometryPtr view_extent = view ? IGeometryPtr(view->Extent()) : nullptr;

    KMLImportSettings settings;
    settings.input_path = dialog.get_input_path();
    settings.points_name = dialog.get_points_name();
    settings.lines_name = dialog.get_lines_name();
    settings.polygons_name = dialog.get_polygons_name();
    settings.output_type = dialog.get_output_type();
    settings.current_dataframe_only = dialog.get_current_dataframe_only();
    settings.keep_z = dialog.get_keep_z();
    settings.keep_name = dialog.get_keep_name();
    settings.keep_description = dialog.get_keep_description();
    settings.name_field = dialog.get_name_field();
    settings.description_field = dialog.get_description_field();
    import.run(settings, view_extent.get(), tracker);

    // Leaving here also skips the spatial index, which is made just for outputs that go into the
    // map.
    if (!dialog.get_add_to_map())
        return;
    // Geodatabases index their shapes themselves.
    const bool may_index = settings.output_type != 2 && settings.output_type != 3;
    // Adds points first, then lines, then polygons.
    for (KMLImport::Kind kind : {KMLImport::points, KMLImport::lines, KMLImport::polygons}) {
        IFeatureClassPtr output = import.output(kind);
        // A kind for which the import holds no feature class is passed over, and the others still
        // follow.
        if (!output)
            continue;
        // The index is built before the class is added to the map. With output type 2 a ticked
        // index box has no effect, and the class is added all the same.
        if (dialog.get_create_spatial_index() && may_index)
            utils::create_spatial_index(output.get());
        utils::add_result_to_map(application, ITablePtr(output).get(), true);
    }
}

}  // namespace velkor
