#pragma once
// ASCII-only case folding, as SQL identifiers and OGR's field names
// compare.
#include <string>
#include <string_view>

namespace gdb {

std::wstring to_upper_ascii(std::wstring_view text);
bool iequals(std::wstring_view a, std::wstring_view b);

}  // namespace gdb
