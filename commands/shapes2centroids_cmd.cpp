// Shapes to Centroids: one point per multipoint, polyline or polygon, at
// the location chosen for its shape type.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "commands/layer_search.h"
#include "config/shapes2centroids_config.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/shapes2centroids_dlg.h"
#include "operations/table_restructurer.h"
#include "platform/carto/ifeature_layer.h"

namespace {

using namespace velkor;

// The same predicate serves twice: is_enabled asks whether the focus map holds a layer that passes
// it, and execute hands it to the dialog. Point layers and layers that are not feature layers fail
// it.
class Shapes2Centroids_LayersFilter : public utils::clonable_filter_pred<ILayerPtr, Shapes2Centroids_LayersFilter> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer{layer};
        IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
        // A feature layer can be without a class, as when its data source is broken, and ShapeType
        // must not be asked of a null pointer. A class whose table gives no field collection is
        // turned down as well.
        if (!feature_class || !ITablePtr(feature_class)->Fields())
            return false;
        const esriGeometryType type = feature_class->ShapeType();
        return type == esriGeometryMultipoint || type == esriGeometryPolyline || type == esriGeometryPolygon;
    }
};

class CShapes2CentroidsCmd final
    : public Command<CommandExBase, command_rows::Shapes2CentroidsCmd, config::Shapes2CentroidsConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), Shapes2Centroids_LayersFilter()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const Shapes2Centroids_LayersFilter filter;
        // The dialog gets the filter's address, so the filter is declared first and outlives it.
        // The stored settings go in before DoModal; on any answer but IDOK the method leaves
        // before an output object or restructurer exists.
        dialog_of<CShapes2CentroidsDlg> dlg(nullptr, document, &filter);
        dlg.child.add_to_map = settings.addDataToCurMap->value();
        dlg.child.output_kind = settings.gxTableType->value;
        dlg.child.create_spatial_index = settings.createSpatialIndex->value();
        dlg.set_location(esriGeometryMultipoint, static_cast<std::int32_t>(settings.PointsCentroid->value));
        dlg.set_location(esriGeometryPolyline, static_cast<std::int32_t>(settings.PolylineCentroid->value));
        dlg.set_location(esriGeometryPolygon, static_cast<std::int32_t>(settings.PolygonCentroid->value));
        if (dlg.DoModal() != IDOK)
            return;

        // Ownership of the staged output leaves the dialog here, so dlg.staged_output must not be
        // used further down. The inner block destroys the restructurer before
        // keep_conversion_output runs. An exception from run skips that call and destroys output
        // during unwinding.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            TableRestructurer restructurer(ConverterInput::from_layer(dlg.input_layer().get()), dlg.child.use_selected,
                                           nullptr);
            restructurer.set_output_table(output.table());
            restructurer.rules = dlg.field_rules;
            restructurer.count_rows_without_shape = true;
            restructurer.run(tracker);
        }
        keep_conversion_output(output, hook(), dlg.child.create_spatial_index, dlg.child.add_to_map);
    }
};

const CommandClass<CShapes2CentroidsCmd> shapes2centroids;

}  // namespace
