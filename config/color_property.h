#pragma once
// A colour setting: red in the low byte, then green, then blue; stored as the
// 32-bit number in decimal.
#include <cstdint>

#include "config/typified_property.h"

namespace velkor::config {

class ColorProperty : public TypifiedProperty<std::uint32_t> {
public:
    ColorProperty(std::wstring name, std::wstring label, std::wstring description, std::uint32_t default_value);

    // A decimal number, optionally after white space; anything after it, or
    // no number at all, leaves the value as it was. The empty text is 0.
    void set_from_text(const std::wstring& text) override;
    // Takes the colour of a colour item; true when it changed the value.
    bool read_color(std::uint32_t color);

    void accept(property_visitor& visitor) override;

protected:
    void update_text(const std::uint32_t& value) override;
};

}  // namespace velkor::config
