#pragma once
// UTF-8 at the GDAL boundary; wide text everywhere else.
#include <string>
#include <string_view>

namespace gdb {

std::string to_utf8(std::wstring_view text);
// Invalid UTF-8 gives "".
std::wstring from_utf8(std::string_view text);

// ASCII-only case folding, as SQL identifiers compare.
std::wstring to_upper_ascii(std::wstring_view text);
bool iequals(std::wstring_view a, std::wstring_view b);

}  // namespace gdb
