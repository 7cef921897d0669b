/*
 * Keeps a double and its text in step: parsed text goes through set_value, and update_text
 * rebuilds the text from the number.
 */
#include "config/double_property.h"

#include "config/number_text.h"
#include "config/property_visitor.h"

namespace velkor::config {

DoubleProperty::DoubleProperty(std::wstring name, std::wstring label, std::wstring description, double default_value)
    : TypifiedProperty(std::move(name), std::move(label), std::move(description), default_value)
{
    // A virtual call in the base constructor would not reach this class's update_text, so the
    // first text is made here.
    update_text(value());
}

void DoubleProperty::set_from_text(const std::wstring& text)
{
    // Tests whether a number was found, not its value, so 0 is accepted.
    if (const auto number = whole_text_number(text))
        set_value(*number);
}

void DoubleProperty::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

void DoubleProperty::update_text(const double& value)
{
    text_ = round_trip_text(value);
}

}  // namespace velkor::config
