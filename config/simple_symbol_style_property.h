#pragma once
// A simple marker style (0 circle to 4 diamond, as the symbol model numbers
// them), stored by its name.
#include <array>

#include "config/typified_property.h"

namespace velkor::config {

class SimpleSymbolStyleProperty : public TypifiedProperty<int> {
public:
    // The stored names of the styles 0 to 4, in that order.
    static const std::array<const wchar_t*, 5>& style_names();

    SimpleSymbolStyleProperty(std::wstring name, std::wstring label, std::wstring description, int default_value);

    // The style of that exact name; 0 for any other text.
    void set_from_text(const std::wstring& text) override;

    void accept(property_visitor& visitor) override;

protected:
    // The style's name; "Unknown" for a number that names no style.
    void update_text(const int& value) override;
};

}  // namespace velkor::config
