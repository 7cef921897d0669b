// Smooth Polylines: each polyline of a layer as a Bezier or B-spline curve.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "commands/layer_search.h"
#include "commands/layer_shape_filters.h"
#include "config/smooth_polylines_config.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/smooth_polylines_dlg.h"
#include "operations/shape/polyline_smooth_converter.h"

namespace {

using namespace velkor;

// Used by is_enabled to look through the focus map and by execute for the dialog, so that both go
// by one rule: feature layers of polylines.
class SelectSmoothableLayers : public utils::clonable_filter_pred<ILayerPtr, SelectSmoothableLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        return is_feature_layer_of(layer, {esriGeometryPolyline});
    }
};

class CSmoothPolylinesCmd final
    : public Command<CommandExBase, command_rows::SmoothPolylinesCmd, config::SmoothPolylinesConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectSmoothableLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectSmoothableLayers filter;
        // The filter is passed by address and so must live longer than the dialog, which the order
        // of the declarations ensures. The settings are put in before DoModal; what the conversion
        // uses is read back from the dialog afterwards, not from the settings.
        dialog_of<CSmoothPolylinesDlg> dlg(nullptr, document, &filter);
        dlg.child.add_to_map = settings.addDataToCurMap->value();
        dlg.child.output_kind = settings.gxTableType->value;
        dlg.child.create_spatial_index = settings.createSpatialIndex->value();
        dlg.add_id_field = settings.appendIdField->value();
        dlg.id_field_name = settings.idFieldName->value();
        dlg.smoothing_algorithm = settings.smoothingAlgorithm->value;
        dlg.level_of_detail = settings.levelOfDetail->value();
        if (dlg.DoModal() != IDOK)
            return;

        // The staged output moves out of the dialog into this local, so the code below has to
        // reach the table through output. If the conversion throws, keep_conversion_output is not
        // reached and output is destroyed on the way out.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            PolylineSmoothConverter converter(ConverterInput::from_layer(dlg.input_layer().get()),
                                              dlg.child.use_selected, nullptr);
            converter.source_id_field_name = dlg.source_id_field_name();
            converter.set_output_table(output.table());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            // The value 1 chooses B-splines; any other number, even one outside the expected
            // choices, falls back to Bezier curves.
            converter.algorithm = dlg.smoothing_algorithm == 1 ? PolylineSmoothConverter::BSplines
                                                               : PolylineSmoothConverter::BezierSplines;
            converter.level_of_detail = dlg.level_of_detail;
            converter.run(tracker);
        }
        // Runs after the inner block has closed, so the converter is already destroyed when the
        // finished table is handed over.
        keep_conversion_output(output, hook(), dlg.child.create_spatial_index, dlg.child.add_to_map);
    }
};

// Nothing else here refers to the command class by name; this object, built during static
// initialization, is what instantiates it.
const CommandClass<CSmoothPolylinesCmd> smooth_polylines;

}  // namespace
