#pragma once
// Numbers as text in one fixed form, whatever the process locale: "." as
// decimal point, no digit grouping.
#include <optional>
#include <string>
#include <string_view>

namespace com {

// General notation with the given number of significant digits, as printf's
// "%.*g" writes it in the C locale ("1", "12.5", "1e+06", "inf", "nan").
std::string format_number(double value, int significant_digits);

// An optional sign, digits with an optional "." and fraction, an optional
// exponent; blanks and tabs around it are allowed. nullopt for anything else.
std::optional<double> parse_number(std::string_view text);

// A whole number in decimal (optional sign, digits, blanks around);
// nullopt for anything else or a value beyond 64 bits.
std::optional<long long> parse_integer(std::string_view text);

}  // namespace com
