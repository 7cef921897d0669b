#pragma once
// The number texts of the fishnet dialog: tiny values (zero included) in
// general notation, the rest with a fixed number of decimals.
#include <string>

namespace utils {

// |value| < 10^(-precision/2): "%g"; otherwise "%.<precision>f", cut to 17
// characters when precision > 10 and value < 1e15. Locale-free, any size.
std::wstring format_number(double value, int precision);

}  // namespace utils
