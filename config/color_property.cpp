/*
 * Keeps a colour number and its decimal text in step.
 */
#include "config/color_property.h"

#include "config/number_text.h"
#include "config/property_visitor.h"

namespace velkor::config {

ColorProperty::ColorProperty(std::wstring name, std::wstring label, std::wstring description,
                             std::uint32_t default_value)
    : TypifiedProperty(std::move(name), std::move(label), std::move(description), default_value)
{
    // Set here because the base constructor cannot dispatch to this class's override.
    update_text(value());
}

void ColorProperty::set_from_text(const std::wstring& text)
{
    // Text that does not parse skips the assignment, so a damaged stored value leaves the current
    // colour in place.
    if (const auto number = whole_text_unsigned(text))
        set_value(*number);
}

bool ColorProperty::read_color(std::uint32_t color)
{
    if (color == value())
        return false;
    set_value(color);
    return true;
}

void ColorProperty::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

void ColorProperty::update_text(const std::uint32_t& value)
{
    // Pure red, 255 in the low byte, becomes "255"; pure green, 255 * 256, becomes "65280".
    text_ = std::to_wstring(value);
}

}  // namespace velkor::config
