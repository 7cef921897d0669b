// Split Polylines: each polyline of a layer cut into pieces by one of five
// methods.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "commands/layer_search.h"
#include "commands/layer_shape_filters.h"
#include "config/split_polylines_config.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/split_polylines_dlg.h"
#include "operations/shape/polyline_split_converter.h"

namespace {

using namespace velkor;

// Both the enabled state and the dialog depend on this test, so a change to the accepted shape
// types affects the two together. The splitter layer is a separate dialog value that is not tested
// here.
class SelectSplittableLayers : public utils::clonable_filter_pred<ILayerPtr, SelectSplittableLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        return is_feature_layer_of(layer, {esriGeometryPolyline});
    }
};

class CSplitPolylinesCmd final
    : public Command<CommandExBase, command_rows::SplitPolylinesCmd, config::SplitPolylinesConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectSplittableLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectSplittableLayers filter;
        // As the dialog receives a pointer to the filter, the filter is declared ahead of it and
        // destroyed after it. Leaving with anything but IDOK happens before the output is taken
        // over and before a converter is made.
        dialog_of<CSplitPolylinesDlg> dlg(nullptr, document, &filter);
        dlg.child.add_to_map = settings.addDataToCurMap->value();
        dlg.child.output_kind = settings.gxTableType->value;
        dlg.child.create_spatial_index = settings.createSpatialIndex->value();
        dlg.split_method = settings.SplitMethod->value;
        dlg.add_id_field = settings.appendIdField->value();
        dlg.id_field_name = settings.idFieldName->value();
        dlg.segment_count = settings.SegmentCount->value();
        dlg.split_interval = settings.SegInterval->value();
        dlg.use_selected_splitter = settings.SplitUseSelFeatures->value();
        if (dlg.DoModal() != IDOK)
            return;

        // After this move the dialog no longer owns the staged output. The converter writes to
        // output.table() and is destroyed at the end of the inner block, ahead of
        // keep_conversion_output; an exception from run bypasses that last call.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            PolylineSplitConverter converter(ConverterInput::from_layer(dlg.input_layer().get()),
                                             dlg.child.use_selected, nullptr);
            converter.source_id_field_name = dlg.source_id_field_name();
            converter.set_output_table(output.table());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            // The number is cast without a check, so the dialog's numbering of the methods has to
            // agree with the SplitMethod enumeration. The length and the count below are both
            // passed on whichever method is chosen.
            converter.method = static_cast<PolylineSplitConverter::SplitMethod>(dlg.split_method);
            converter.segment_length = dlg.split_interval;
            converter.segment_count = dlg.segment_count;
            // The other methods may be used with no splitter layer chosen, so the dialog's pointer
            // is read for this method alone and converter.splitter_layer otherwise keeps its
            // initial value.
            if (dlg.split_method == PolylineSplitConverter::ByOtherLayer)
                converter.splitter_layer = ConverterInput::from_layer(dlg.splitter_layer.get());
            converter.use_selected_splitter_features = dlg.use_selected_splitter;
            converter.run(tracker);
        }
        keep_conversion_output(output, hook(), dlg.child.create_spatial_index, dlg.child.add_to_map);
    }
};

// A namespace-scope object, so the template is instantiated for this command during static
// initialization without a call from elsewhere in the code here.
const CommandClass<CSplitPolylinesCmd> split_polylines;

}  // namespace
