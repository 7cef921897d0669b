#include "dialogs/many2one_dlgs.h"

#include "core/resource_text.h"

namespace velkor {

CPoints2PolygonDlg::CPoints2PolygonDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                       const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_gf_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = 14100;
    setup(load_string(15677), esriGeometryPolygon, false);
}

CPoints2PolylineDlg::CPoints2PolylineDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_gf_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = 14200;
    setup(load_string(15680), esriGeometryPolyline, false);
}

CPolylines2PolygonDlg::CPolylines2PolygonDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                             const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_gf_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = 13900;
    setup(load_string(15686), esriGeometryPolygon, false);
}

}  // namespace velkor
