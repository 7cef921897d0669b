/*
 * Carries out a confirmed surface, hull or fishnet dialog. Each run function takes the output that
 * the dialog has already created, returns quietly if there is none, and copies the dialog's
 * choices into an operation object that does the work under the progress tracker. A CreatedOutput
 * guard covers the operation: an exception before keep() unwinds through the guard, which removes
 * the unfinished output. Only after keep() is the result shown in the map, so trouble while
 * showing it does not cost the user a finished result.
 */
#include "commands/surface_command_runs.h"

#include <vector>

#include "core/dataset_utils.h"
#include "core/map_access.h"
#include "dialogs/contour_dlg.h"
#include "dialogs/contour_to_grid_dlg.h"
#include "dialogs/convex_hull_dlg.h"
#include "dialogs/create_fishnet_dlg.h"
#include "operations/converter_input.h"
#include "operations/surface/constrained_triangulator.h"
#include "operations/surface/contour_creator.h"
#include "operations/surface/contour_values.h"
#include "core/created_output.h"
#include "operations/surface/fishnet_builder.h"
#include "operations/table/aggregator.h"
#include "platform/carto/icontents_view.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/carto/iraster_layer.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/raster_layer.h"
#include "platform/carto/rgb_color.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/dataset.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"

namespace velkor {
namespace {

// Aggregate functions of the hull output: nothing for the object id and
// the shape, the first value for the group-by field.
constexpr std::int32_t aggregate_none = 0;
constexpr std::int32_t aggregate_first = 1;

// Outlines only: the fill of the layer's simple symbol gets the null colour.
void make_polygons_transparent(IGeoFeatureLayer* layer)
{
    // Each step may give null: no layer, a renderer that is not a simple one, or a symbol that is
    // not a fill. All of these end at the test below and leave the layer drawn as it was.
    ISimpleRendererPtr renderer{layer ? layer->Renderer() : nullptr};
    IFillSymbolPtr fill{renderer ? renderer->Symbol() : nullptr};
    if (!fill)
        return;
    IColorPtr color(carto::make_rgb_color(0, 0, 0));
    // With the null colour set nothing is painted for the fill, so the black passed above is never
    // seen.
    color->put_NullColor(true);
    fill->put_Color(color.get());
    // The changed symbol is written back to the renderer, so the result does not depend on whether
    // the renderer handed out its own symbol or a copy.
    renderer->put_Symbol(ISymbolPtr(fill).get());
}

}  // namespace

void run_create_contours(IApplication* application, CContourDlg& dialog, ProgressTracker& tracker)
{
    IFeatureClassPtr output = dialog.output_feature_class;
    if (!output)
        return;
    // The move hands the staged output from the dialog to the guard, which from here to keep()
    // decides whether it survives. It stands before the first contour is traced.
    CreatedOutput guard{std::move(dialog.staged_output)};
    const std::vector<double> values =
        contour_values(dialog.base_contour, dialog.contour_interval, static_cast<int>(dialog.contour_count));
    ContourCreator(dialog.selected_band().get(), output.get(), 2, values, dialog.z_factor).run(tracker);
    // Has to follow run() directly: placed earlier it would preserve a partial result, and without
    // it the finished contours would be deleted on return.
    guard.keep();
    utils::add_result_to_map(application, ITablePtr(output).get(), dialog.add_to_map);
}

void run_create_grid(IApplication* application, CContourToGridDlg& dialog, ProgressTracker& tracker)
{
    IRasterDatasetPtr output = dialog.output_raster_dataset;
    if (!output)
        return;
    {
        // Here the guard holds the raster dataset itself, not a staged output of the dialog. The
        // braces end its life before the map is touched.
        CreatedOutput guard{IUnknownPtr(output)};
        // The first band of the new raster is the one that receives the interpolated heights.
        IRasterBandPtr band = IRasterBandCollectionPtr(output)->Bands()->Next();
        ConstrainedTriangulator(dialog.contour_feature_class.get(), dialog.height_field_index, band.get()).run(tracker);
        guard.keep();
    }
    if (!dialog.add_to_map)
        return;
    IMxDocumentPtr document = utils::document_of(application);
    if (!document)
        return;
    IRasterLayerPtr layer = carto::make_raster_layer(output.get());
    document->FocusMap()->AddLayer(ILayerPtr(layer).get());
    // Both views are optional. The contents view is refreshed to list the new layer, the active
    // view to draw it.
    if (IContentsViewPtr contents = document->CurrentContentsView())
        contents->Refresh(VARIANT(0));
    if (IActiveViewPtr view = document->ActiveView())
        view->Refresh();
}

void run_convex_hull(IApplication* application, CConvexHull& dialog, ProgressTracker& tracker)
{
    IFeatureClassPtr output = dialog.output_feature_class;
    if (!output)
        return;
    Aggregator aggregator(ConverterInput::from_layer(IUnknownPtr(dialog.input_feature_layer).get()),
                          dialog.group_by_fields, dialog.use_selected, false, nullptr, -1);
    aggregator.set_output_table(ITablePtr(output).get());
    aggregator.buffer_distance = dialog.buffer_size;
    aggregator.geometry_mode = dialog.convex_hull ? 2 : 3;
    // The entries go by position: object id, shape, then the group-by field if there is one.
    // Grouping by field index 4 gives {0, -1}, {0, -1}, {1, 4}; without grouping the list stays at
    // two entries. Only the first group-by field is added.
    aggregator.aggregates = {{aggregate_none, -1}, {aggregate_none, -1}};
    if (!dialog.group_by_fields.empty())
        aggregator.aggregates.push_back({aggregate_first, dialog.group_by_fields.front()});
    CreatedOutput guard{std::move(dialog.staged_output)};
    aggregator.run(tracker);
    guard.keep();
    // The hull dialog's choices are not asked here: true is passed, so the result goes to the map
    // each time.
    utils::add_result_to_map(application, ITablePtr(output).get(), true);
}

void run_create_fishnet(IApplication* application, CCreateFishnetDlg& dialog, bool transparent_polygons,
                        ProgressTracker& tracker)
{
    IFeatureClassPtr output = dialog.get_output();
    if (!output)
        return;
    FishnetBuilder builder;
    builder.set_output_table(ITablePtr(output).get());
    builder.extent = dialog.get_extent();
    builder.rows = static_cast<long>(dialog.rows_count);
    builder.columns = static_cast<long>(dialog.columns_count);
    // The dialog and the builder number their index styles separately, so both styles pass through
    // this translation.
    builder.row_index_style = FishnetBuilder::index_style_of(dialog.rows_index_style);
    builder.column_index_style = FishnetBuilder::index_style_of(dialog.columns_index_style);
    builder.row_index_field = dialog.rows_index_position;
    builder.column_index_field = dialog.columns_index_position;
    builder.cell_width = dialog.cell_width;
    builder.cell_height = dialog.cell_height;
    builder.invert_rows = dialog.invert_rows;
    builder.invert_columns = dialog.invert_columns;
    // The overlay layer is optional. Without one the builder keeps its initial overlay and
    // selection values.
    if (IFeatureLayerPtr overlay = dialog.get_overlay_layer()) {
        builder.overlay = ConverterInput::from_layer(IUnknownPtr(overlay).get());
        builder.use_selected_overlay_features = dialog.use_selected_overlay;
    }
    {
        CreatedOutput guard{std::move(dialog.staged_output)};
        builder.run(tracker);
        guard.keep();
    }
    // The index is built once the cells are written and the output is kept, so an error raised
    // here leaves the finished fishnet in place.
    if (dialog.create_spatial_index)
        utils::create_spatial_index(output.get());
    IAttributeTablePtr shown = utils::add_result_to_map(application, ITablePtr(output).get(), dialog.add_to_map);
    // Only a polygon fishnet has a fill to clear, and only a result that was added to the map has
    // a layer whose symbol can be changed.
    if (transparent_polygons && output->ShapeType() == esriGeometryPolygon && shown && dialog.add_to_map)
        make_polygons_transparent(IGeoFeatureLayerPtr(shown).get());
}

}  // namespace velkor
