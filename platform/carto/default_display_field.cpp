/*
 * Picks the display field in one pass over the fields, remembering the first text field and the
 * first whose name contains "name" as fallbacks.
 */
#include "platform/carto/default_display_field.h"

#include <algorithm>
#include <cwctype>

namespace carto {
namespace {

std::wstring lower_case(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

}  // namespace

std::wstring default_display_field(IFields* fields)
{
    if (!fields)
        return {};
    std::wstring first_text, holding_name;
    for (long i = 0; i < fields->FieldCount(); ++i) {
        const IFieldPtr field = fields->Field(i);
        if (field->Type() != esriFieldTypeString)
            continue;
        const std::wstring name = field->Name();
        const std::wstring lower = lower_case(name);
        // An exact match ends the search at once. Text fields CODE, STREET_NAME and Name give
        // Name; without the last, STREET_NAME wins over the earlier CODE.
        if (lower == L"name")
            return name;
        if (holding_name.empty() && lower.find(L"name") != std::wstring::npos)
            holding_name = name;
        if (first_text.empty())
            first_text = name;
    }
    return holding_name.empty() ? first_text : holding_name;
}

}  // namespace carto
