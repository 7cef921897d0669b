/*
 * Holds the texts of a setting and saves it by passing the derived class's type and bytes to
 * write_stored_value.
 */
#include "config/property_base.h"

#include "config/stored_value.h"

namespace velkor::config {

PropertyBase::PropertyBase(std::wstring name, std::wstring label, std::wstring description)
    : name_(std::move(name)), label_(std::move(label)), description_(std::move(description))
{
}

bool PropertyBase::save(HKEY key) const
{
    return write_stored_value(key, name_, value_type(), value_bytes());
}

}  // namespace velkor::config
