/*
 * Converts a value by way of a base unit, metres for lengths and radians for angles, and names
 * units from the same table. Both methods look up their rows first, so a code outside the table
 * raises before anything else happens.
 */
#include <cwctype>

#include "platform/com/com_error.h"
#include "platform/geometry/units.h"
#include "platform/geometry/units_table.h"

namespace {

const units::UnitRow& row_or_throw(esriUnits unit)
{
    const units::UnitRow* row = units::find_row(unit);
    if (!row)
        _com_issue_errorex(E_INVALIDARG, L"Unknown units code " + std::to_wstring(static_cast<int>(unit)));
    return *row;
}

}  // namespace

double UnitConverter::ConvertUnits(double value, esriUnits from, esriUnits to) const
{
    const units::UnitRow& source = row_or_throw(from);
    const units::UnitRow& target = row_or_throw(to);
    // Must precede the factor tests: esriUnknownUnits has no positive factor, yet converts to
    // itself. It also spares equal units any rounding.
    if (from == to)
        return value;
    // A positive factor marks the kind of unit. 2 miles to kilometres is 2 * 1609.344 / 1000 =
    // 3.218688.
    if (source.meters_per_unit > 0.0 && target.meters_per_unit > 0.0)
        return value * source.meters_per_unit / target.meters_per_unit;
    if (source.radians_per_unit > 0.0 && target.radians_per_unit > 0.0)
        return value * source.radians_per_unit / target.radians_per_unit;
    _com_issue_errorex(E_INVALIDARG, std::wstring(L"Cannot convert ") + source.plural + L" to " + target.plural);
}

std::wstring UnitConverter::EsriUnitsAsString(esriUnits unit, esriCaseAppearance appearance, bool plural) const
{
    const units::UnitRow& row = row_or_throw(unit);
    // A copy, so changing the case leaves the table alone.
    std::wstring name = plural ? row.plural : row.singular;
    if (appearance == esriCaseAppearanceUpper)
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towupper(c));
    else if (appearance == esriCaseAppearanceLower)
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towlower(c));
    return name;
}
