#pragma once
// The number forms of the settings' texts, independent of the process locale.
#include <cstdint>
#include <optional>
#include <string>

namespace velkor::config {

// The leading integer of the text: optional white space, an optional sign and
// digits; 0 when there is none. Values beyond int are held at its limits.
int leading_integer(const std::wstring& text);

// The whole text as a decimal number with optional leading white space;
// nullopt when anything follows the number or there is none. "" is 0.
std::optional<double> whole_text_number(const std::wstring& text);

// The same rule for a non-negative base-10 integer of 32 bits.
std::optional<std::uint32_t> whole_text_unsigned(const std::wstring& text);

// The shortest decimal form that reads back as the same double.
std::wstring round_trip_text(double value);

}  // namespace velkor::config
