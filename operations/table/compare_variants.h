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
// converts each value once instead of at every comparison. Kept small (16
// bytes) for sorts of millions of rows: text lies in a pool the keys share.
class sort_key {
public:
    sort_key() = default;
    // Values that cannot take the field's type (and NaN) compare as equal to each
    // other and after every convertible value. Text is appended to texts.
    sort_key(int field_type, const VARIANT& value, std::wstring& texts);

    // texts: the pool the keys were made with.
    friend int compare(const sort_key& left, const sort_key& right, const std::wstring& texts);

    // For sorts that take one number key apart: NULL 0, EMPTY 1, a number
    // 2, anything else 3; and the number itself.
    int number_rank() const noexcept;
    double number() const noexcept;
    bool is_integer() const noexcept { return kind_ == Kind::Integer; }
    std::int64_t integer() const noexcept { return kind_ == Kind::Integer ? integer_ : 0; }

private:
    enum class Kind : std::uint8_t { Null, Empty, Integer, Single, Double, Text, Unordered };
    Kind kind_ = Kind::Unordered;
    std::uint32_t text_length_ = 0;
    union {
        std::int64_t integer_ = 0;
        double number_;
        std::size_t text_start_;
    };
};

// -1, 0 or 1, as compare_variants.
int compare(const sort_key& left, const sort_key& right, const std::wstring& texts);
