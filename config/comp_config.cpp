/*
 * Builds a component's key; the base path already ends with a backslash.
 */
#include "config/comp_config.h"

namespace velkor::config {

std::wstring CompConfig::key_path() const
{
    return ConfigBase::key_path() + L"Components\\" + module_display_name();
}

}  // namespace velkor::config
