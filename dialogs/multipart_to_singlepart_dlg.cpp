#include "dialogs/multipart_to_singlepart_dlg.h"

#include "core/resource_text.h"

CMultipart2SinglepartDlg::CMultipart2SinglepartDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                                                   const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_id_dlg(resource_id, parent, document, layer_filter)
{
    help_id = 13800;
    setup(0, velkor::load_string(15649), true);
}
