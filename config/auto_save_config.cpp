/*
 * Holds an on/off switch and a period of 10 by default, and refuses periods that are too short.
 */
#include "config/auto_save_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"
#include "core/resource_text.h"

namespace velkor::config {

AutoSaveConfig::AutoSaveConfig()
{
    AutoSaveEnabled = add(std::make_unique<AutoSaveEnabledProperty>());
    Period = add(make_int(L"Period", ids::auto_save_period, 10));
}

std::wstring AutoSaveConfig::validate() const
{
    std::wstring message = CompConfig::validate();
    // Tested only when the base found nothing, so its message is kept; 1 passes, 0 and negatives
    // fail.
    if (message.empty() && Period->value() < 1)
        message = load_string(ids::auto_save_period_too_short);
    return message;
}

void AutoSaveConfig::set_enabled(bool enabled)
{
    AutoSaveEnabled->set_value(enabled);
}

}  // namespace velkor::config
