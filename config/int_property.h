#pragma once
// A whole-number setting, optionally non-negative and limited to a range.
// Stored values are brought into the limits; typed ones are kept as typed
// and reported by validation_message instead.
#include <optional>
#include <utility>

#include "config/typified_property.h"

namespace velkor::config {

class IntProperty : public TypifiedProperty<int> {
public:
    IntProperty(std::wstring name, std::wstring label, std::wstring description, int default_value);

    void set_non_negative(bool non_negative) { non_negative_ = non_negative; }
    // Installs the inclusive range [lo, hi] only when lo < hi.
    void set_range(int lo, int hi);

    bool non_negative() const { return non_negative_; }
    const std::optional<std::pair<int, int>>& range() const { return range_; }

    // The leading integer of the text, 0 when there is none.
    void set_from_text(const std::wstring& text) override;
    // The same number, then clamped to the flag and the range.
    void set_from_stored_text(const std::wstring& text) override;
    // "The value must be in range (lo,hi)" when a range excludes the value.
    std::wstring validation_message() const override;

    void accept(property_visitor& visitor) override;

protected:
    void update_text(const int& value) override;

private:
    bool non_negative_ = false;
    std::optional<std::pair<int, int>> range_;
};

}  // namespace velkor::config
