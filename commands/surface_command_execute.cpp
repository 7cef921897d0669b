/*
 * Takes a clicked command from its stored settings to a confirmed dialog. Each execute function
 * opens a modal dialog over the application's document, filled beforehand from the settings where
 * the command has them, and returns without running anything unless the answer is OK. The same
 * dialog object, now holding the user's choices, then goes by reference to the matching run
 * function. The layer predicates decide which layers a dialog is given to offer.
 */
#include "commands/surface_command_execute.h"

#include "commands/surface_command_runs.h"
#include "config/create_contour_config.h"
#include "config/create_fishnet_config.h"
#include "config/create_grid_config.h"
#include "core_ui/dialog_framework.h"
#include "core/map_access.h"
#include "core/workspace_utils.h"
#include "dialogs/contour_dlg.h"
#include "dialogs/contour_to_grid_dlg.h"
#include "dialogs/convex_hull_dlg.h"
#include "dialogs/create_fishnet_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imx_document.h"
#include "platform/carto/iraster_layer.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/dataset.h"

namespace velkor {

bool SelectRasterLayers::operator()(const ILayerPtr& layer) const
{
    // The conversion itself is the test: the pointer comes out null when the layer does not offer
    // the raster interface.
    return IRasterLayerPtr(layer) != nullptr;
}

bool SelectPolylineLayers::operator()(const ILayerPtr& layer) const
{
    IFeatureLayerPtr feature_layer{layer};
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    // A feature layer can be without a feature class, for instance when its data source is
    // missing, so the null test has to come before the shape type is read.
    if (!feature_class || feature_class->ShapeType() != esriGeometryPolyline)
        return false;
    return !utils::is_dataset_being_edited(IDatasetPtr(feature_class).get());
}

bool SelectValidFeatureLayers::operator()(const ILayerPtr& layer) const
{
    IFeatureLayerPtr feature_layer{layer};
    // Looser than the polyline filter: neither the shape nor an edit session is looked at.
    return feature_layer && feature_layer->FeatureClass();
}

void execute_create_contours(IApplication* application, const config::CreateContourConfig& settings,
                             ProgressTracker& tracker)
{
    // The dialog receives the address of this filter, so the filter is declared first and is
    // destroyed after the dialog.
    const SelectRasterLayers filter;
    dialog_of<CContourDlg> dialog(nullptr, utils::document_of(application).get(), &filter);
    dialog.add_to_map = settings.addDataToCurMap->value();
    // A stored total of 0 leaves the dialog's own initial value in place; a stored 12 replaces it.
    if (settings.totalContour->value() != 0)
        dialog.total_contours = settings.totalContour->value();
    dialog.z_field_name = settings.zFieldName->value();
    dialog.output_storage_type = static_cast<std::int32_t>(settings.gxTableType->value);
    if (dialog.DoModal() != IDOK)
        return;
    run_create_contours(application, dialog, tracker);
}

void execute_create_grid(IApplication* application, const config::CreateGridConfig& settings, ProgressTracker& tracker)
{
    const SelectPolylineLayers filter;
    dialog_of<CContourToGridDlg> dialog(nullptr, utils::document_of(application).get(), &filter);
    dialog.add_to_map = settings.addResultTo->value();
    dialog.set_grid_size(settings.minGridSize->value());
    dialog.raster_type = static_cast<std::int32_t>(settings.gxRasterType->value);
    if (dialog.DoModal() != IDOK)
        return;
    run_create_grid(application, dialog, tracker);
}

void execute_convex_hull(IApplication* application, ProgressTracker& tracker)
{
    const SelectValidFeatureLayers filter;
    dialog_of<CConvexHull> dialog(nullptr, utils::document_of(application).get(), &filter);
    if (dialog.DoModal() != IDOK)
        return;
    run_convex_hull(application, dialog, tracker);
}

void execute_create_fishnet(IApplication* application, const config::CreateFishnetConfig& settings,
                            ProgressTracker& tracker)
{
    dialog_of<CCreateFishnetDlg> dialog(nullptr, utils::document_of(application).get());
    dialog.set_extent_source(settings.Extent->value);
    // Negative counts from a hand-edited registry count as none.
    dialog.set_rows_count(static_cast<unsigned long>(std::max(0, settings.RowCount->value())));
    // The clamp has to come before the cast: -3 becomes 0 here, while casting -3 straight to
    // unsigned long would give a number near the top of that type's range.
    dialog.set_columns_count(static_cast<unsigned long>(std::max(0, settings.ColumnCount->value())));
    dialog.set_geometry_type(settings.GeometryType->value);
    dialog.add_columns_index = settings.addColIndex->value();
    dialog.add_rows_index = settings.addRowIndex->value();
    dialog.columns_index_field = settings.colIndexFieldName->value();
    dialog.rows_index_field = settings.rowIndexFieldName->value();
    dialog.set_columns_index_style(settings.colIndexStyle->value);
    dialog.set_rows_index_style(settings.rowIndexStyle->value);
    dialog.rows_by_count = settings.useRowsCount->value();
    dialog.columns_by_count = settings.useColsCount->value();
    dialog.invert_rows = settings.invertRowsIndex->value();
    dialog.invert_columns = settings.invertColsIndex->value();
    dialog.add_to_map = settings.addDataToCurMap->value();
    dialog.storage_kind = static_cast<std::int32_t>(settings.gxTableType->value);
    dialog.create_spatial_index = settings.createSpatialIndex->value();
    if (dialog.DoModal() != IDOK)
        return;
    // The transparency choice does not pass through the dialog; it is read from the settings after
    // OK and handed on as its own argument.
    run_create_fishnet(application, dialog, settings.transparentPolygons->value(), tracker);
}

}  // namespace velkor
