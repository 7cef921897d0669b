#pragma once
// Conversions of an edited property entry to the type of the setting it
// edits. A conversion that does not apply gives no value and the setting
// stays as it was.
#include <optional>
#include <string>

#include "report/lx_property.h"

namespace lx {

std::optional<int> entry_integer(const CLxPropEntry& entry);
std::optional<unsigned> entry_color(const CLxPropEntry& entry);
std::optional<std::wstring> entry_text(const CLxPropEntry& entry);
std::optional<bool> entry_boolean(const CLxPropEntry& entry);
std::optional<double> entry_real(const CLxPropEntry& entry);

// Stores a converted value into its setting; false, leaving the setting,
// when there is no value.
template <class Value, class Setting>
bool store(const std::optional<Value>& value, Setting& setting)
{
    if (!value)
        return false;
    setting = static_cast<Setting>(*value);
    return true;
}

}  // namespace lx
