// Convert Features to Points: vertices, end points or equidistant points of
// polylines and polygons.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "commands/layer_search.h"
#include "commands/layer_shape_filters.h"
#include "config/features2points_config.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/features2points_dlg.h"
#include "operations/shape/features2points_converter.h"

namespace {

using namespace velkor;

// Accepts feature layers of polygons or polylines. The same test decides whether the command is
// enabled and is handed to the dialog.
class SelectSuitableLayers : public utils::clonable_filter_pred<ILayerPtr, SelectSuitableLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        return is_feature_layer_of(layer, {esriGeometryPolygon, esriGeometryPolyline});
    }
};

class CFeatures2PointsCmd final
    : public Command<CommandExBase, command_rows::Features2PointsCmd, config::Features2PointsConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectSuitableLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        // Declared before the dialog, which receives its address, so that it outlives it.
        const SelectSuitableLayers filter;
        dialog_of<CFeatures2PointsDlg> dlg(nullptr, document, &filter);
        dlg.child.add_to_map = settings.addDataToCurMap->value();
        dlg.child.output_kind = settings.gxTableType->value;
        dlg.child.create_spatial_index = settings.createSpatialIndex->value();
        dlg.add_id_field = settings.appendIdField->value();
        dlg.id_field_name = settings.idFieldName->value();
        dlg.first_point = settings.ExtractFirstPoint->value();
        // Called after each of the two flags is set, so that the category code follows the flag
        // just changed; the converter later takes that code from the dialog.
        dlg.update_point_category_code();
        dlg.last_point = settings.ExtractLastPoint->value();
        dlg.update_point_category_code();
        dlg.set_point_number(settings.PointNumber->value());
        dlg.set_point_category(settings.PointCategory->value);
        if (dlg.DoModal() != IDOK)
            return;

        // The output staged by the dialog is moved here, so from now on this object holds it and
        // the dialog's copy is not to be used.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            // The inner block destroys the converter before the output is finished, so that it no
            // longer holds the output table by then.
            Features2PointsConverter converter(ConverterInput::from_layer(dlg.input_layer().get()),
                                               dlg.child.use_selected, nullptr);
            converter.source_id_field_name = dlg.source_id_field_name();
            converter.set_output_table(output.table());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            converter.point_category_code = dlg.point_category_code;
            converter.point_number = static_cast<std::int32_t>(dlg.point_number);
            // An interval of zero or less is replaced by 1, as it could not advance along a line:
            // 0 and -5 become 1, while 2.5 stays.
            converter.point_interval = dlg.point_interval > 0.0 ? dlg.point_interval : 1.0;
            converter.run(tracker);
        }
        // Reached only when run() returns normally; a cancelled or failed conversion leaves by
        // exception and adds nothing to the map.
        keep_conversion_output(output, hook(), dlg.child.create_spatial_index, dlg.child.add_to_map);
    }
};

const CommandClass<CFeatures2PointsCmd> features2points;

}  // namespace
