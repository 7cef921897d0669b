#pragma once
// Transfer/Convert Features: the source layer (optionally its selected
// features), an existing output layer that can take the source's geometry,
// and the output field that receives the source ids. It creates nothing.
#include <cstdint>
#include <set>

#include "core_ui/dialog_framework.h"
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "res/dialog_ids.h"

namespace velkor {

// Layers that can receive the features of a source layer: other feature
// layers, not being edited, whose shape type the source converts into.
class TCF_OutputFilter : public utils::clonable_filter_pred<ILayerPtr, TCF_OutputFilter> {
public:
    TCF_OutputFilter() = default;
    static TCF_OutputFilter create(const ILayerPtr& source);
    bool operator()(const ILayerPtr& layer) const override;

    std::set<int> accepted_types;
    ILayerPtr source;
};

class CTransferConvertDlg : public esri_dialog_base {
public:
    static constexpr unsigned IDD = res::transfer_convert_dlg::IDD;

    CTransferConvertDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                        const utils::filter_pred<ILayerPtr>* source_filter);

    CSelectLayerComboBox source_combo;
    CSelectLayerComboBox output_combo;
    CComboBox id_field_combo;
    mfc_utils::CRecordsCount records_count;
    bool use_selected = false;
    std::int32_t id_field = -1;

    ILayerPtr source_layer() const { return source_combo.selected_layer(); }
    ILayerPtr output_layer() const { return output_combo.selected_layer(); }

    void on_source_changed();
    void on_output_changed();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

}  // namespace velkor
