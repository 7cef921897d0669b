/*
 * Sets the help topic and title of the shared base dialog for the multipart tool; input, output
 * and OK handling are inherited, as nothing is overridden here.
 */
#include "dialogs/multipart_to_singlepart_dlg.h"

#include "core/resource_text.h"
#include "res/string_ids.h"
#include "res/help_ids.h"

CMultipart2SinglepartDlg::CMultipart2SinglepartDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                                                   const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_id_dlg(resource_id, parent, document, layer_filter)
{
    help_id = res::help::multipart_to_singlepart;
    setup(0, velkor::load_string(res::str::convert_multipart_shapes_to_single_parts), true);
}
