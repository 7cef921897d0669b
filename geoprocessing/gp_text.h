#pragma once
// Text helpers of the tools.
#include <string>
#include <string_view>

namespace gputils {

// Without blanks, line feeds and tabs at either end.
std::wstring trim(std::wstring_view text);
bool iequals(std::wstring_view a, std::wstring_view b);

}  // namespace gputils
