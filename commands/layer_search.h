#pragma once
// The enabled test of the commands that need a suitable layer: some layer
// of the focus map, group layers searched too, passes the command's filter.
// The search stops at the first layer that passes and opens no table.
#include "core/layer_utils_filter.h"
#include "platform/carto/ilayer.h"

VK_INTERFACE(IApplication);

namespace velkor {

// False without an application, a map document, a focus map or layers.
bool focus_map_has_layer(IApplication* application, const utils::filter_pred<ILayerPtr>& filter);
// The same, or the focus map holds at least one stand-alone table.
bool focus_map_has_layer_or_table(IApplication* application, const utils::filter_pred<ILayerPtr>& filter);

}  // namespace velkor
