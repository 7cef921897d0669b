/*
 * Fixes the name, texts and default of one switch; a single string serves as label and
 * description.
 */
#include "config/auto_save_enabled_property.h"

#include "config/string_ids.h"
#include "core/resource_text.h"

namespace velkor::config {

AutoSaveEnabledProperty::AutoSaveEnabledProperty()
    : BoolProperty(L"AutoSaveEnabled", load_string(ids::enable_auto_save), load_string(ids::enable_auto_save), false)
{
}

}  // namespace velkor::config
