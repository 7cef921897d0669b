// Distances with their unit, read as "100 Meters".
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// Metres of one degree along a great circle of the mean Earth.
constexpr double meters_per_degree = 6371008.8 * std::numbers::pi / 180.0;

// Unit names are written and compared without blanks, so "Decimal Degrees" and "DecimalDegrees"
// count as the same name.
std::wstring without_blanks(std::wstring text)
{
    std::erase(text, L' ');
    return text;
}

// Uses the plural for any value, so a distance of 1 reads "1 Meters". parse_units accepts this
// form, which lets the text be read back.
std::wstring unit_text(esriUnits units)
{
    if (units == esriUnknownUnits)
        return L"Unknown";
    return without_blanks(UnitConverter().EsriUnitsAsString(units, esriCaseAppearanceUnchanged, true));
}

// Looks a unit up by its name, ignoring case and blanks. No name, or "unknown", is a valid answer
// of unknown units; an empty optional means the name was not recognised.
std::optional<esriUnits> parse_units(const std::wstring& text)
{
    const std::wstring wanted = text::lower(without_blanks(text));
    if (wanted.empty() || wanted == L"unknown")
        return esriUnknownUnits;
    UnitConverter converter;
    for (int code = 0; code <= 12; ++code) {
        const auto units = static_cast<esriUnits>(code);
        // Tries both forms so that "1 Meter" and "100 Meters" are both understood.
        for (bool plural : {true, false})
            if (text::lower(without_blanks(converter.EsriUnitsAsString(units, esriCaseAppearanceUnchanged, plural))) ==
                wanted)
                return units;
    }
    return std::nullopt;
}

// The number is optional, which separates an empty value from a distance of 0. Units exist even
// when the number does not.
class GPLinearUnit final : public com::Object<IGPValue, IGPLinearUnit> {
public:
    GPLinearUnit(std::optional<double> value, esriUnits units) : value_(value), units_(units) {}

    IGPDataTypePtr DataType() const override { return new_linear_unit_type(); }
    bool IsEmpty() const override { return !value_; }
    // Leaves the units in place, so a number set afterwards through put_Value is taken in the
    // former units.
    void Empty() override { value_.reset(); }
    std::wstring GetAsText() const override
    {
        return value_ ? text::number(*value_) + L" " + unit_text(units_) : std::wstring();
    }
    // Splits the trimmed text at its first blank: "2.5 decimal degrees" gives the number 2.5 and
    // the unit name "decimal degrees". With "100" alone there is no blank and the units become
    // unknown. Both parts are checked before anything is stored, so a failed read leaves the old
    // distance intact.
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        const std::wstring value = text::trimmed(text);
        if (value.empty()) {
            value_.reset();
            return no_problem();
        }
        const auto blank = value.find(L' ');
        const auto number = text::parse_double(value.substr(0, blank));
        const auto units = parse_units(blank == std::wstring::npos ? std::wstring() : value.substr(blank + 1));
        if (!number)
            return text::error(L"'" + text + L"' is not a distance: give a number and a unit, as in \"100 Meters\".");
        // A missing unit name parses as unknown units, so this branch is reached only when a blank
        // was found and blank + 1 is a real position.
        if (!units)
            return text::error(L"'" + value.substr(blank + 1) +
                               L"' is not a unit: use Meters, Kilometers, Feet, Miles, "
                               L"DecimalDegrees or another unit name.");
        value_ = number;
        units_ = *units;
        return no_problem();
    }
    IGPValuePtr Clone() const override { return com::make<GPLinearUnit>(value_, units_); }

    double Value() const override { return value_.value_or(0.0); }
    void put_Value(double value) override { value_ = value; }
    esriUnits Units() const override { return units_; }
    void put_Units(esriUnits units) override { units_ = units; }
    // Converts within linear or within angular units directly, and between the two by way of
    // metres. An empty value converts as 0.
    double ConvertValue(esriUnits units) const override
    {
        const double value = Value();
        if (units == units_)
            return value;
        const bool from_angular = units::is_angular(units_);
        // Unknown units have no kind to bridge, so these cases go to the converter too.
        if (from_angular == units::is_angular(units) || units_ == esriUnknownUnits || units == esriUnknownUnits)
            return UnitConverter().ConvertUnits(value, units_, units);
        // The angular value is taken as degrees, each about 111195 metres: 2 degrees become about
        // 222390 metres, or 222.39 kilometres. The factor is the same at every latitude, so the
        // result is approximate.
        if (from_angular)
            return UnitConverter().ConvertUnits(value * meters_per_degree, esriMeters, units);
        // The reverse path: 100 kilometres are 100000 metres, or about 0.899 degrees.
        return UnitConverter().ConvertUnits(value, units_, esriMeters) / meters_per_degree;
    }

private:
    std::optional<double> value_;
    esriUnits units_;
};

}  // namespace

// Starts without a number, so it is empty, unlike a distance created with the value 0.
IGPValuePtr new_linear_unit()
{
    return com::make<GPLinearUnit>(std::nullopt, esriUnknownUnits);
}

IGPValuePtr new_linear_unit(double value, esriUnits units)
{
    return com::make<GPLinearUnit>(value, units);
}

}  // namespace gp
