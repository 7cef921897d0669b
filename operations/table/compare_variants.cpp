/*
 * Orders the values of a field by first reducing them to keys and then comparing the keys. The
 * sort_key constructor converts a value to the field's type and records its kind with a number or
 * a place in the shared text pool; compare looks at the kinds first and at the contents only when
 * these agree. compare_variants does both steps for a single pair, while a sort can build its keys
 * once and reuse them.
 */
#include "operations/table/compare_variants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/geodatabase/field.h"

namespace {

template <class T>
int three_way(const T& left, const T& right)
{
    // Needs only operator<. A NaN would come out equal to every number and break the ordering,
    // which is why the key constructor keeps NaN out.
    return left < right ? -1 : (right < left ? 1 : 0);
}

// A character's place in UTF-16 code unit order: its first unit, then its
// second. Characters beyond U+FFFF start with a surrogate (D800-DBFF), so
// they come before U+E000-U+FFFF, as in a comparison of UTF-16 texts.
std::uint32_t utf16_units(wchar_t c)
{
    const auto point = static_cast<std::uint32_t>(c);
    if (point < 0x10000)
        return point << 16;
    const std::uint32_t offset = point - 0x10000;
    // For U+1F600 the offset is F600, the units are D83D and DE00, and the result D83DDE00 lies
    // below E0000000, the value for U+E000.
    return ((0xD800 + (offset >> 10)) << 16) | (0xDC00 + (offset & 0x3FF));
}

int compare_utf16_order(std::wstring_view left, std::wstring_view right)
{
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    // One text is a prefix of the other, or they are equal, so length decides: "ab" against "abc"
    // compares 2 with 3 and gives -1.
    if (l == left.end() || r == right.end())
        return three_way(left.size(), right.size());
    return three_way(utf16_units(*l), utf16_units(*r));
}

bool changed(const VARIANT& value, VARTYPE type, VARIANT& out)
{
    return SUCCEEDED(VariantChangeType(out, value, 0, type));
}

}  // namespace

sort_key::sort_key(int field_type, const VARIANT& value, std::wstring& texts)
{
    const VARIANT plain = value.deref();
    if (plain.vt() == VT_NULL) {
        kind_ = Kind::Null;
        return;
    }
    if (plain.vt() == VT_EMPTY) {
        kind_ = Kind::Empty;
        return;
    }
    // From here on kind_ is still Unordered, its default, and stays so when a conversion fails or
    // yields NaN.
    VARIANT converted;
    switch (field_type) {
    case esriFieldTypeSmallInteger:
        if (changed(plain, VT_I2, converted)) {
            kind_ = Kind::Integer;
            integer_ = converted.iVal();
        }
        break;
    case esriFieldTypeInteger:
    case esriFieldTypeOID:
        if (changed(plain, VT_I4, converted)) {
            kind_ = Kind::Integer;
            integer_ = converted.lVal();
        }
        break;
    case esriFieldTypeSingle:
        // Values are compared at the field's own precision: two doubles that round to the same
        // float are equal here. Widening the float to number_ loses nothing.
        if (changed(plain, VT_R4, converted) && !std::isnan(converted.fltVal())) {
            kind_ = Kind::Single;
            number_ = converted.fltVal();
        }
        break;
    case esriFieldTypeDouble:
    case esriFieldTypeDate:
        if (changed(plain, VT_R8, converted) && !std::isnan(converted.dblVal())) {
            kind_ = Kind::Double;
            number_ = converted.dblVal();
        }
        break;
    case esriFieldTypeString:
        if (plain.vt() == VT_BSTR || changed(plain, VT_BSTR, converted)) {
            const std::wstring& text = plain.vt() == VT_BSTR ? plain.bstrVal() : converted.bstrVal();
            kind_ = Kind::Text;
            // A position rather than a pointer, because the pool may move its storage as later
            // keys append to it.
            text_start_ = texts.size();
            text_length_ = static_cast<std::uint32_t>(text.size());
            texts += text;
        }
        break;
    default: kind_ = Kind::Unordered; return;
    }
}

int sort_key::number_rank() const noexcept
{
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Empty: return 1;
    case Kind::Integer:
    case Kind::Single:
    case Kind::Double: return 2;
    default: return 3;
    }
}

// Gives 0 for NULL, text and other kinds too, so number_rank must be compared first to tell them
// from a real zero.
double sort_key::number() const noexcept
{
    switch (kind_) {
    case Kind::Integer: return static_cast<double>(integer_);
    case Kind::Single:
    case Kind::Double: return number_;
    default: return 0;
    }
}

int compare(const sort_key& left, const sort_key& right, const std::wstring& texts)
{
    using Kind = sort_key::Kind;
    const bool left_value = left.kind_ != Kind::Null && left.kind_ != Kind::Empty;
    const bool right_value = right.kind_ != Kind::Null && right.kind_ != Kind::Empty;
    if (!left_value || !right_value) {
        // NULL < EMPTY < any value.
        auto rank = [](Kind kind) { return kind == Kind::Null ? 0 : (kind == Kind::Empty ? 1 : 2); };
        return three_way(rank(left.kind_), rank(right.kind_));
    }
    // Within one field type the convertible values share a kind, so here one side is Unordered and
    // sorts last. Keys made for different field types must not be mixed: an integer and a text key
    // would compare equal.
    if (left.kind_ != right.kind_)
        return three_way(left.kind_ == Kind::Unordered, right.kind_ == Kind::Unordered);
    switch (left.kind_) {
    case Kind::Integer: return three_way(left.integer_, right.integer_);
    case Kind::Single:
    case Kind::Double: return three_way(left.number_, right.number_);
    case Kind::Text: {
        const std::wstring_view all(texts);
        return compare_utf16_order(all.substr(left.text_start_, left.text_length_),
                                   all.substr(right.text_start_, right.text_length_));
    }
    // Two Unordered keys tie, which makes shapes equal to each other.
    default: return 0;
    }
}

int compare_variants(int field_type, const VARIANT& left, const VARIANT& right)
{
    std::wstring texts;
    const sort_key left_key(field_type, left, texts);
    const sort_key right_key(field_type, right, texts);
    // Both keys must exist before this call, since compare looks their texts up in the finished
    // pool.
    return compare(left_key, right_key, texts);
}
