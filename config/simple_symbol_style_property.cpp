/*
 * Translates between a marker style number and its name. The position in one array is the number:
 * set_from_text searches that array and update_text indexes it.
 */
#include "config/simple_symbol_style_property.h"

#include "config/property_visitor.h"

namespace velkor::config {

const std::array<const wchar_t*, 5>& SimpleSymbolStyleProperty::style_names()
{
    static constexpr std::array<const wchar_t*, 5> names = {L"Circle", L"Square", L"Cross", L"X", L"Diamond"};
    return names;
}

SimpleSymbolStyleProperty::SimpleSymbolStyleProperty(std::wstring name, std::wstring label, std::wstring description,
                                                     int default_value)
    : TypifiedProperty(std::move(name), std::move(label), std::move(description), default_value)
{
    // During the base constructor a virtual call does not reach this class's override, so the
    // default's text is made here.
    update_text(value());
}

void SimpleSymbolStyleProperty::set_from_text(const std::wstring& text)
{
    const auto& names = style_names();
    // Stays 0 unless a name matches exactly: "Square" gives 1, "square" gives 0.
    int style = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == names[i])
            style = static_cast<int>(i);
    }
    set_value(style);
}

void SimpleSymbolStyleProperty::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

void SimpleSymbolStyleProperty::update_text(const int& value)
{
    const auto& names = style_names();
    // Numbers such as -1 or 5 must not index the array.
    text_ = value >= 0 && value < static_cast<int>(names.size()) ? names[value] : L"Unknown";
}

}  // namespace velkor::config
