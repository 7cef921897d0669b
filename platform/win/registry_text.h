#pragma once
// Text encodings at the registry's boundaries: string values are UTF-16LE
// bytes, hive files are UTF-8, and names compare without regard to case.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"

namespace win {

// UTF-16LE bytes of `text`, with a terminating NUL when asked. A lone
// surrogate kept in a wchar_t is written as that code unit, so nothing is lost.
std::vector<BYTE> utf16le_bytes(std::wstring_view text, bool with_terminator = true);

// Every UTF-16 code unit of `data` decoded (NULs included); a trailing odd
// byte is dropped. Lone surrogates come back as themselves.
std::wstring text_from_utf16le(const BYTE* data, std::size_t size);

// Strict UTF-8: std::nullopt when `bytes` is not valid UTF-8.
std::optional<std::wstring> text_from_utf8(std::string_view bytes);
// UTF-8 of `text`; std::nullopt when it holds a lone surrogate or a value
// beyond U+10FFFF.
std::optional<std::string> utf8_from_text(std::wstring_view text);

// Simple Unicode case folding, independent of the process locale.
std::wstring fold_case(std::wstring_view text);
// fold_case(a) == fold_case(b), without making either.
bool equal_folded(std::wstring_view a, std::wstring_view b);
// fold_case(a) < fold_case(b), without making either.
bool less_folded(std::wstring_view a, std::wstring_view b);

}  // namespace win
