/*
 * Reads feature values by field name and turns them into the numbers and text keys that renderers
 * classify by. Each step builds on the one before, so a missing feature, field or value passes up
 * as "no value" instead of an error.
 */
#include "platform/carto/renderer_object.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"

namespace carto {

VARIANT feature_value(IFeature* feature, const std::wstring& field)
{
    if (!feature || field.empty())
        return VARIANT();
    const long index = feature->Fields()->FindField(field);
    return index < 0 ? VARIANT() : feature->Value(index);
}

std::optional<double> feature_number(IFeature* feature, const std::wstring& field)
{
    const VARIANT value = feature_value(feature, field);
    // Tested before the conversion, which would turn EMPTY into 0 and make a missing value look
    // like a real one.
    if (value.vt() == VT_EMPTY || value.vt() == VT_NULL)
        return std::nullopt;
    VARIANT number;
    if (FAILED(VariantChangeType(number, value, 0, VT_R8)))
        return std::nullopt;
    return number.dblVal();
}

std::optional<double> normalised_number(IFeature* feature, const std::wstring& field, const std::wstring& norm_field)
{
    auto value = feature_number(feature, field);
    if (!value || norm_field.empty())
        return value;
    const auto divisor = feature_number(feature, norm_field);
    // A zero divisor yields no value, which keeps infinity and NaN out of the result; 30 over 120
    // gives 0.25.
    if (!divisor || *divisor == 0)
        return std::nullopt;
    return *value / *divisor;
}

std::wstring value_key(const VARIANT& value)
{
    if (value.vt() == VT_EMPTY || value.vt() == VT_NULL)
        return L"<Null>";
    VARIANT text;
    if (FAILED(VariantChangeType(text, value, 0, VT_BSTR)))
        return L"";
    // Numbers and texts can share a key: the number 5 and the text "5" both give "5".
    return text.bstrVal();
}

void add_filter_fields(IQueryFilter* filter, const std::vector<std::wstring>& fields)
{
    if (!filter)
        return;
    for (const auto& field : fields) {
        if (!field.empty())
            filter->AddField(field);
    }
}

void check_index(long index, std::size_t count, const wchar_t* what)
{
    // With a count of 3, 0 to 2 pass; with an empty list nothing does.
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        _com_issue_errorex(E_INVALIDARG, L"There is no " + std::wstring(what) + L" " + std::to_wstring(index) + L".");
}

}  // namespace carto
