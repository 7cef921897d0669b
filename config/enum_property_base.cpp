/*
 * Moves an enumeration's 32-bit number between the registry, a combo box and the derived class,
 * which holds the value behind number and set_number.
 */
#include "config/enum_property_base.h"

#include "config/property_visitor.h"
#include "config/stored_value.h"

namespace velkor::config {

std::vector<BYTE> EnumPropertyBase::value_bytes() const
{
    return stored_number_bytes(number());
}

void EnumPropertyBase::load(HKEY key)
{
    const auto stored = read_stored_number(key, name());
    // set_number does not check its argument, so a missing or unlisted number is stopped here and
    // the current value stays.
    if (stored && items().contains(*stored))
        set_number(*stored);
}

bool EnumPropertyBase::read_selected(std::uint32_t item)
{
    // Choosing the current item again does not count as a change.
    if (item == number())
        return false;
    set_number(item);
    return true;
}

void EnumPropertyBase::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

}  // namespace velkor::config
