/*
 * Turns numbers into text and back under the rounding, padding, sign and grouping options.
 * ValueToString first settles the number of decimals, then writes fixed notation and edits that
 * text step by step; the order matters, as each step works on the result of the one before.
 * StringToValue undoes grouping and a leading plus before parsing. The setters and the loader use
 * the same limits.
 */
#include "platform/carto/numeric_format.h"

#include <cmath>
#include <algorithm>
#include <charconv>
#include <string>

#include "platform/com/number_text.h"
#include "platform/com/text_encoding.h"

namespace carto {

namespace {

const PersistClassRegistrar<NumericFormat> registrar(CLSID_NumericFormat, L"NumericFormat");
// A double carries 15 significant decimal digits reliably.
constexpr long max_digits = 15;

// "2.500" becomes "2.5" and "3.000" becomes "3". Text without a point is returned as it is, so the
// zeros of "100" stay.
std::string drop_trailing_zeros(std::string text)
{
    const auto point = text.find('.');
    if (point == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Groups only the first run of digits and copies a sign and decimals unchanged. In "-1234567.5"
// the run has 7 digits, so commas go before digits 1 and 4, counted from 0: "-1,234,567.5". The
// text must contain a digit.
std::string group_thousands(const std::string& text)
{
    const auto start = text.find_first_of("0123456789");
    const auto end = text.find_first_not_of("0123456789", start);
    const auto digits = (end == std::string::npos ? text.size() : end) - start;
    std::string grouped = text.substr(0, start);
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0)
            grouped += ',';
        grouped += text[start + i];
    }
    if (end != std::string::npos)
        grouped += text.substr(end);
    return grouped;
}

}  // namespace

void NumericFormat::put_RoundingOption(esriRoundingOptionEnum option)
{
    if (option != esriRoundNumberOfDecimals && option != esriRoundNumberOfSignificantDigits)
        _com_issue_errorex(E_INVALIDARG, L"A rounding option is 0 (decimals) or 1 (significant digits).");
    option_ = option;
}

void NumericFormat::put_RoundingValue(long value)
{
    if (value < 0 || value > max_digits)
        _com_issue_errorex(E_INVALIDARG, L"A number format rounds to 0 to 15 digits.");
    rounding_ = value;
}

std::wstring NumericFormat::ValueToString(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? L"NaN" : value > 0 ? L"Infinity" : L"-Infinity";
    // Significant digits become a number of decimals for the value at hand.
    int decimals = static_cast<int>(rounding_);
    // Zero is left out because it has no logarithm; it uses the rounding value as a number of
    // decimals.
    if (option_ == esriRoundNumberOfSignificantDigits && value != 0) {
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        // With 3 digits, 0.012345 has magnitude -2 and gets 3 - 1 + 2 = 4 decimals: "0.0123". A
        // rounding value of 0 counts as one digit.
        decimals = static_cast<int>(std::max(1L, rounding_)) - 1 - magnitude;
        // Rounding left of the point: 123456 to 3 digits gives -3 decimals, so the unit is 1000
        // and the value becomes 123000.
        if (decimals < 0) {
            const double unit = std::pow(10.0, -decimals);
            value = std::round(value / unit) * unit;
            decimals = 0;
        }
    }
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (!zero_pad_)
        text = drop_trailing_zeros(text);
    // A small negative value can round to "-0" or "-0.00"; the sign is dropped when no other digit
    // remains.
    if (text.find_first_not_of("-0.") == std::string::npos && !text.empty() && text.front() == '-')
        text.erase(0, 1);
    if (separator_ && text.find('e') == std::string::npos)
        text = group_thousands(text);
    if (plus_sign_ && value > 0)
        text = "+" + text;
    return com::wide_from_utf8(text).value_or(L"");
}

double NumericFormat::StringToValue(const std::wstring& text)
{
    std::string plain;
    for (const wchar_t c : text) {
        if (c == L',')
            continue;
        // Narrowing to char could turn a foreign character into a digit, as U+0131 would become
        // '1', so the whole text is discarded instead.
        if (c > 0x7F) {
            plain.clear();
            break;
        }
        plain += static_cast<char>(c);
    }
    if (!plain.empty() && plain.front() == '+')
        plain.erase(0, 1);
    const auto value = com::parse_number(plain);
    if (!value)
        _com_issue_errorex(E_INVALIDARG, L"\"" + text + L"\" is not a number.");
    return *value;
}

void NumericFormat::SaveProperties(PersistNode& record, PersistContext&)
{
    record.set("rounding_option", static_cast<int>(option_));
    record.set("rounding_value", rounding_);
    record.set("zero_pad", zero_pad_);
    record.set("show_plus_sign", plus_sign_);
    record.set("use_separator", separator_);
}

void NumericFormat::LoadProperties(const PersistReader& record, PersistContext&)
{
    // The fallbacks repeat the members' initial values, so a record without these keys loads as a
    // new format.
    option_ = static_cast<esriRoundingOptionEnum>(record.integer_or("rounding_option", 0, 0, 1));
    rounding_ = static_cast<long>(record.integer_or("rounding_value", 6, 0, max_digits));
    zero_pad_ = record.flag_or("zero_pad", false);
    plus_sign_ = record.flag_or("show_plus_sign", false);
    separator_ = record.flag_or("use_separator", false);
}

}  // namespace carto
