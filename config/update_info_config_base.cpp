/*
 * Registers an update-check switch that starts on and a period that starts at 14, and adds a lower
 * limit for the period to the inherited checks.
 */
#include "config/update_info_config_base.h"

#include "config/make_property.h"
#include "config/string_ids.h"
#include "core/resource_text.h"

namespace velkor::config {

UpdateInfoConfigBase::UpdateInfoConfigBase()
{
    CheckNewVersionEnabled = add(make_bool(L"CheckNewVersionEnabled", ids::check_new_version, true));
    Period = add(make_int(L"Period", ids::check_period, 14));
}

std::wstring UpdateInfoConfigBase::validate() const
{
    std::wstring message = CompConfig::validate();
    // An inherited message wins, so the period is tested only after the other checks pass.
    if (message.empty() && Period->value() < 1)
        message = load_string(ids::check_period_too_short);
    return message;
}

void UpdateInfoConfigBase::set_check_enabled(bool enabled)
{
    CheckNewVersionEnabled->set_value(enabled);
}

}  // namespace velkor::config
