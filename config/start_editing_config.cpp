/*
 * Registers a single switch, initially true, that is placed in no group.
 */
#include "config/start_editing_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

StartEditingConfig::StartEditingConfig()
{
    setSelectableOnlyLayer = add(make_bool(L"setSelectableOnlyLayer", ids::set_selectable_only_layer, true));
}

}  // namespace velkor::config
