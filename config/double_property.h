#pragma once
// A decimal-number setting. Its text is the shortest form that reads back as
// the same number, so a stored value survives a save and a load unchanged.
#include "config/typified_property.h"

namespace velkor::config {

class DoubleProperty : public TypifiedProperty<double> {
public:
    DoubleProperty(std::wstring name, std::wstring label, std::wstring description, double default_value);

    // Only a hint for editors: the value itself is not checked.
    void set_non_negative(bool non_negative) { non_negative_ = non_negative; }
    bool non_negative() const { return non_negative_; }

    // A number, optionally after white space; anything after it, or no number
    // at all, leaves the value as it was. The empty text is 0.
    void set_from_text(const std::wstring& text) override;

    void accept(property_visitor& visitor) override;

protected:
    void update_text(const double& value) override;

private:
    bool non_negative_ = false;
};

}  // namespace velkor::config
