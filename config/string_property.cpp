/*
 * Keeps a text value whose text form is the value itself, so parsing and formatting are plain
 * copies and no input is refused.
 */
#include "config/string_property.h"

#include "config/property_visitor.h"

namespace velkor::config {

StringProperty::StringProperty(std::wstring name, std::wstring label, std::wstring description,
                               std::wstring default_value)
    : TypifiedProperty(std::move(name), std::move(label), std::move(description), std::move(default_value))
{
    // The base constructor leaves text_ empty, since update_text is still pure virtual while it
    // runs.
    update_text(value());
}

void StringProperty::set_from_text(const std::wstring& text)
{
    set_value(text);
}

void StringProperty::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

void StringProperty::update_text(const std::wstring& value)
{
    text_ = value;
}

}  // namespace velkor::config
