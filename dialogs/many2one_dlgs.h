#pragma once
// The many-to-one dialogs: one polygon or polyline built from the points or
// polylines of a layer, optionally per group-field value and in the order of
// an order field. They differ only in title, help topic and output type.
#include "core_ui/fc_output_dialogs.h"
#include "res/dialog_ids.h"

namespace velkor {

class CPoints2PolygonDlg : public vk_simple_tool_fc_gf_dlg {
public:
    static constexpr unsigned IDD = res::many2one_dlgs::IDD;
    CPoints2PolygonDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                       const utils::filter_pred<ILayerPtr>* layer_filter);
};

class CPoints2PolylineDlg : public vk_simple_tool_fc_gf_dlg {
public:
    static constexpr unsigned IDD = res::many2one_dlgs::IDD;
    CPoints2PolylineDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                        const utils::filter_pred<ILayerPtr>* layer_filter);
};

class CPolylines2PolygonDlg : public vk_simple_tool_fc_gf_dlg {
public:
    static constexpr unsigned IDD = res::many2one_dlgs::IDD;
    CPolylines2PolygonDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                          const utils::filter_pred<ILayerPtr>* layer_filter);
};

}  // namespace velkor
