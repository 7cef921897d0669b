/*
 * Holds the per-type tables behind the table structure page as functions that keep no state
 * between calls, so they can be called in any order. Most are a switch over the field type whose
 * default branch gives a neutral answer for types the rule does not cover. The functions lean on
 * each other: unique_name asks is_reserved_name, and has_precision reads precision_range to tell
 * numeric types from others. Where a storage number is passed, 2 turns precision and scale off.
 */
#include "dialogs/field_definition_rules.h"

#include <algorithm>
#include <chrono>
#include <cwctype>

#include "core/text_conversions.h"

namespace velkor::field_rules {
namespace {

std::wstring lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// Days since 1899-12-30, the platform's date.
double now_as_date()
{
    using namespace std::chrono;
    const double seconds = duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
    // 1970-01-01 is day 25569 of this calendar, so noon UTC on that day gives 25569.5. The time
    // stays in UTC.
    return seconds / 86400.0 + 25569.0;
}

}  // namespace

VARTYPE variant_type_of(esriFieldType type)
{
    switch (type) {
    case esriFieldTypeSmallInteger: return VT_I2;
    case esriFieldTypeInteger: return VT_I4;
    case esriFieldTypeSingle: return VT_R4;
    case esriFieldTypeDouble: return VT_R8;
    case esriFieldTypeString: return VT_BSTR;
    case esriFieldTypeDate: return VT_DATE;
    default: return VT_EMPTY;
    }
}

VARIANT default_value(esriFieldType type)
{
    switch (type) {
    case esriFieldTypeSmallInteger: return VARIANT(std::int16_t{0});
    case esriFieldTypeInteger: return VARIANT(std::int32_t{0});
    case esriFieldTypeSingle: return VARIANT(0.0f);
    case esriFieldTypeDouble: return VARIANT(0.0);
    case esriFieldTypeString: return VARIANT(L"");
    case esriFieldTypeDate: return VARIANT::make_date(now_as_date());
    default: return VARIANT();
    }
}

bool is_reserved_name(const std::wstring& name)
{
    const std::wstring folded = lower(name);
    return folded == L"shape" || folded == L"shape_area" || folded == L"shape_length";
}

std::wstring unique_name(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken)
{
    std::wstring result = name;
    long counter = 0;
    while (taken(result))
        result = name + std::to_wstring(counter++);
    // A reserved result can only be the untouched name, since the reserved names end in letters
    // and not in digits. A free "Shape" therefore becomes "Shape0", while "Road" with "Road" and
    // "Road0" taken has already become "Road1" above.
    if (!is_reserved_name(result))
        return result;
    const std::wstring base = result;
    do
        result = base + std::to_wstring(counter++);
    while (taken(result));
    return result;
}

long default_length(esriFieldType type)
{
    return type == esriFieldTypeString || type == esriFieldTypeBlob ? 50 : 0;
}

std::pair<int, int> precision_range(esriFieldType type)
{
    switch (type) {
    case esriFieldTypeSmallInteger: return {1, 4};
    case esriFieldTypeInteger: return {5, 9};
    case esriFieldTypeSingle: return {2, 7};
    case esriFieldTypeDouble: return {8, 18};
    default: return {0, 0};
    }
}

std::pair<int, int> scale_range(int precision)
{
    // Precision 7 gives 1 to 6, precision 12 gives 0 to 11.
    return {precision < 10 ? 1 : 0, precision - 1};
}

bool has_precision(esriFieldType type, int storage)
{
    // An upper bound of 0 marks a type that is not numeric.
    return storage != 2 && precision_range(type).second > 0;
}

bool has_scale(esriFieldType type, int storage)
{
    return storage != 2 && (type == esriFieldTypeSingle || type == esriFieldTypeDouble);
}

std::pair<int, int> folder_precision_scale(esriFieldType type)
{
    // Each numeric pair is the top of precision_range; for Single and Double the scale is also the
    // top of scale_range, as in 7 and 6.
    switch (type) {
    case esriFieldTypeSmallInteger: return {4, 0};
    case esriFieldTypeInteger: return {9, 0};
    case esriFieldTypeSingle: return {7, 6};
    case esriFieldTypeDouble: return {18, 17};
    default: return {0, 0};
    }
}

std::wstring type_name(esriFieldType type)
{
    return utils::from_utf8(utils::field_type_name(type));
}

}  // namespace velkor::field_rules
