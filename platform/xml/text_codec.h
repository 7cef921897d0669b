#pragma once
// Wide text of the parser's bytes and back. Bytes that are not UTF-8 (a file
// in a single-byte encoding) are read as Latin-1, so no character is dropped.
#include <string>
#include <string_view>

namespace xml::detail {

std::wstring wide_of(const char* bytes);
std::wstring wide_of(std::string_view bytes);
std::string utf8_of(std::wstring_view text);

}  // namespace xml::detail
