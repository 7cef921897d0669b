#pragma once
// Text without the blanks, tabs, carriage returns and line feeds at its ends.
#include <string>

namespace utils {

std::wstring trimmed(const std::wstring& text);

}  // namespace utils
