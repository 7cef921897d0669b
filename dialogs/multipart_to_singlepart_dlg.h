#pragma once
// "Convert Multipart Shapes to Single Parts": the input block, the output
// (the input's geometry type; multipoints give points) with the input's
// attributes, and an optional field for each part's source feature ID.
#include "core_ui/fc_output_dialogs.h"

class CMultipart2SinglepartDlg : public velkor::vk_simple_tool_fc_id_dlg {
public:
    CMultipart2SinglepartDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                             const utils::filter_pred<ILayerPtr>* layer_filter);
};
