// Build Thiessen Polygons: one proximal polygon per point of a point layer.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "commands/layer_search.h"
#include "commands/layer_shape_filters.h"
#include "config/build_thiessen_polygons_config.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/build_thiessen_polygons_dlg.h"
#include "operations/surface/thiessen_polygon_builder_converter.h"

namespace {

using namespace velkor;

// Limits both the command's enabled state and the dialog's choice of layers to point layers;
// multipoint layers are not in the list.
class SelectLayers : public utils::clonable_filter_pred<ILayerPtr, SelectLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override { return is_feature_layer_of(layer, {esriGeometryPoint}); }
};

class CBuildThiessenPolygonsCmd final
    : public Command<CommandExBase, command_rows::BuildThiessenPolygonsCmd, config::BuildThiessenPolygonsConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectLayers filter;
        dialog_of<CBuildThiessenPolygonsDlg> dlg(nullptr, document, &filter);
        // The saved settings only preset the dialog. After OK, the values are read back from the
        // dialog, so the user's changes count for this run.
        dlg.child.add_to_map = settings.addDataToCurMap->value();
        dlg.child.output_kind = settings.gxTableType->value;
        dlg.child.create_spatial_index = settings.createSpatialIndex->value();
        dlg.add_id_field = settings.appendIdField->value();
        dlg.id_field_name = settings.idFieldName->value();
        if (dlg.DoModal() != IDOK)
            return;

        // Takes over the output that the dialog staged; dlg.staged_output must not be used after
        // this move.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            // The inner block destroys the converter before the output is handed on. Its table, id
            // field and field map must be set before run.
            ThiessenPolygonBuilderConverter converter(ConverterInput::from_layer(dlg.input_layer().get()),
                                                      dlg.child.use_selected, nullptr);
            converter.source_id_field_name = dlg.source_id_field_name();
            converter.set_output_table(output.table());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            converter.run(tracker);
        }
        // Reached only when run returns normally; an exception leaves the function first, so the
        // output of a failed run is not added to the map.
        keep_conversion_output(output, hook(), dlg.child.create_spatial_index, dlg.child.add_to_map);
    }
};

const CommandClass<CBuildThiessenPolygonsCmd> build_thiessen_polygons;

}  // namespace
