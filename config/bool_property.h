#pragma once
// A yes/no setting, stored as "1" or "0".
#include "config/typified_property.h"

namespace velkor::config {

class BoolProperty : public TypifiedProperty<bool> {
public:
    BoolProperty(std::wstring name, std::wstring label, std::wstring description, bool default_value);

    // "0" is false; every other text, the empty one included, is true.
    void set_from_text(const std::wstring& text) override;
    // Takes the state of a check box; true when it changed the value.
    bool read_checked(bool checked);

    void accept(property_visitor& visitor) override;

protected:
    void update_text(const bool& value) override;
};

}  // namespace velkor::config
