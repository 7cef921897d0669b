/*
 * Keeps a yes/no value and its stored text in step.
 */
#include "config/bool_property.h"

#include "config/property_visitor.h"

namespace velkor::config {

BoolProperty::BoolProperty(std::wstring name, std::wstring label, std::wstring description, bool default_value)
    : TypifiedProperty(std::move(name), std::move(label), std::move(description), default_value)
{
    // A virtual call made while the base is being constructed cannot reach this class's
    // update_text(), so the first text is set here.
    update_text(value());
}

void BoolProperty::set_from_text(const std::wstring& text)
{
    set_value(text != L"0");
}

bool BoolProperty::read_checked(bool checked)
{
    // Reporting no change lets the caller leave the configuration unmodified.
    if (checked == value())
        return false;
    set_value(checked);
    return true;
}

void BoolProperty::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

void BoolProperty::update_text(const bool& value)
{
    text_ = value ? L"1" : L"0";
}

}  // namespace velkor::config
