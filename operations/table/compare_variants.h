#pragma once
// The three-way order of the values of one field that sorting and duplicate
// search use: NULL first, then EMPTY, then values compared by the field's
// type; shapes and other non-scalar types compare equal.
#include <cstdint>
#include <string>

#include "platform/com/variant.h"

// -1, 0 or 1 as `left` sorts before, with or after `right` in a field of the
// given esriFieldType. Text compares code unit by code unit (case matters).
int compare_variants(int field_type, const VARIANT& left, const VARIANT& right);

// A field value reduced to what compare_variants looks at, so that a sort
// converts each value once instead of at every comparison.
class sort_key {
public:
    sort_key() = default;
    // Values that cannot take the field's type (and NaN) compare as equal to each
    // other and after every convertible value.
    sort_key(int field_type, const VARIANT& value);

    friend int compare(const sort_key& left, const sort_key& right);

    // For sorts that take one number key apart: NULL 0, EMPTY 1, a number
    // 2, anything else 3; and the number itself.
    int number_rank() const noexcept;
    double number() const noexcept { return kind_ == Kind::Integer ? static_cast<double>(integer_) : number_; }
    bool is_integer() const noexcept { return kind_ == Kind::Integer; }
    std::int64_t integer() const noexcept { return integer_; }

private:
    enum class Kind : std::uint8_t { Null, Empty, Integer, Single, Double, Text, Unordered };
    Kind kind_ = Kind::Unordered;
    std::int64_t integer_ = 0;
    double number_ = 0;
    std::wstring text_;
};

// -1, 0 or 1, as compare_variants.
int compare(const sort_key& left, const sort_key& right);
