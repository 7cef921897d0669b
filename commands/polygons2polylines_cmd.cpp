// Convert Polygons to Polylines: the boundaries of a polygon layer as
// polylines, shared boundaries optionally split.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "commands/layer_search.h"
#include "commands/layer_shape_filters.h"
#include "config/multipart_to_singlepart_config.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/polygons2polylines_dlg.h"
#include "operations/shape/polygons2polylines_converter.h"

namespace {

using namespace velkor;

class SelectPolygonLayers : public utils::clonable_filter_pred<ILayerPtr, SelectPolygonLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override { return is_feature_layer_of(layer, {esriGeometryPolygon}); }
};

// Shares the settings type of the multipart conversion, which also holds the split option. The
// dialog starts from those settings, and the conversion then reads the dialog, not the settings.
class CPolygons2PolylinesCmd final
    : public Command<CommandExBase, command_rows::Polygons2PolylinesCmd, config::Multipart2SinglepartConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectPolygonLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        // Outlives the dialog, which is given its address.
        const SelectPolygonLayers filter;
        dialog_of<CPolygons2PolylinesDlg> dlg(nullptr, document, &filter);
        dlg.child.add_to_map = settings.addDataToCurMap->value();
        dlg.child.output_kind = settings.gxTableType->value;
        dlg.child.create_spatial_index = settings.createSpatialIndex->value();
        dlg.split_adjacent = settings.splitAdjacentPolylines->value();
        dlg.add_id_field = settings.appendIdField->value();
        dlg.id_field_name = settings.idFieldName->value();
        if (dlg.DoModal() != IDOK)
            return;

        // From here the output belongs to this object, and an exception in the conversion passes
        // by keep_conversion_output(), leaving it unkept.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            // Scoped so that the converter is gone before the output is kept.
            Polygons2PolylinesConverter converter(ConverterInput::from_layer(dlg.input_layer().get()),
                                                  dlg.child.use_selected, nullptr);
            converter.source_id_field_name = dlg.source_id_field_name();
            converter.set_output_table(output.table());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            // Both members follow the one option. With splitting off the method is forced to 0
            // whatever adjacent_mode holds: mode 2 with the option off gives 0 and false, with it
            // on 2 and true.
            converter.adjacency_method = dlg.split_adjacent ? dlg.adjacent_mode : 0;
            converter.split_adjacent = dlg.split_adjacent;
            converter.run(tracker);
        }
        keep_conversion_output(output, hook(), dlg.child.create_spatial_index, dlg.child.add_to_map);
    }
};

const CommandClass<CPolygons2PolylinesCmd> polygons2polylines;

}  // namespace
