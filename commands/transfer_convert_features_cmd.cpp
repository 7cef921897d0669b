// Transfer/Convert Features: the features of one layer appended to the
// feature class of another layer of the map, their shapes converted.
#include <algorithm>

#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/layer_search.h"
#include "core_ui/dialog_framework.h"
#include "core/map_access.h"
#include "dialogs/transfer_convert_dlg.h"
#include "operations/table/transfer_converter.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"

namespace {

using namespace velkor;

// Feature layers whose features some other layer of the map can take.
class TCF_SourceFilter : public utils::clonable_filter_pred<ILayerPtr, TCF_SourceFilter> {
public:
    // Keeps its own reference to the map, which may be null.
    explicit TCF_SourceFilter(IMapPtr map) : map_(std::move(map)) {}

    // True when the layer has a feature class and at least one layer in the map passes the output
    // filter built for it.
    bool operator()(const ILayerPtr& layer) const override
    {
        // A transfer needs two layers, so a null map or a count of 0 or 1 is answered before the
        // layer is looked at.
        if (!map_ || map_->LayerCount() <= 1)
            return false;
        IFeatureLayerPtr feature_layer{layer};
        if (!feature_layer || !feature_layer->FeatureClass())
            return false;
        // What counts as an output depends on the source, so the filter is made anew for each
        // layer asked about.
        const TCF_OutputFilter outputs = TCF_OutputFilter::create(layer);
        IEnumLayerPtr layers = map_->Layers(nullptr, true);
        while (ILayerPtr candidate = layers->Next()) {
            // One taker is enough; the walk stops at the first.
            if (outputs(candidate))
                return true;
        }
        return false;
    }

private:
    IMapPtr map_;
};

// A null application or document gives a null map, for which the source filter answers false, so
// the command is then disabled.
IMapPtr focus_map_of(IApplication* application)
{
    IMxDocumentPtr document{application ? application->Document() : nullptr};
    return document ? document->FocusMap() : nullptr;
}

class CTransferConvertFeaturesCmd final : public Command<CommandExBase, command_rows::TransferConvertFeaturesCmd> {
public:
    // The map is fetched on each call, so the answer follows a change of focus map.
    bool is_enabled() override { return focus_map_has_layer(hook(), TCF_SourceFilter(focus_map_of(hook()))); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        // Declared before the dialog, which gets its address, so that it outlives the dialog.
        const TCF_SourceFilter filter(document->FocusMap());
        dialog_of<CTransferConvertDlg> dlg(nullptr, document, &filter);
        if (dlg.DoModal() != IDOK)
            return;
        ILayerPtr source = dlg.source_layer();
        IFeatureLayerPtr output{dlg.output_layer()};
        // Null for no choice, for a layer that is not a feature layer and for one without a
        // feature class; the run then ends quietly before anything is written.
        IFeatureClassPtr output_class = output ? output->FeatureClass() : nullptr;
        if (!IFeatureLayerPtr(source) || !output_class)
            return;
        {
            // The inner block destroys the converter before the table window and the view are
            // refreshed.
            TransferConverter converter(ConverterInput::from_layer(source.get()), dlg.use_selected);
            // The output table and the id field are set before the run, which takes only the
            // tracker.
            converter.set_output_table(ITablePtr(output_class).get());
            converter.id_field_index = dlg.id_field;
            converter.run(tracker);
        }
        utils::refresh_table_window(hook(), IAttributeTablePtr(output).get());
        if (IActiveViewPtr view = document->ActiveView())
            view->Refresh();
    }
};

const CommandClass<CTransferConvertFeaturesCmd> transfer_convert_features;

}  // namespace
