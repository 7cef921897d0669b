#pragma once
// Unicode encodings at the byte boundaries of the platform. Wide text holds
// one code point per wchar_t; UTF-16 surrogate pairs that reached a wide
// string unit by unit are read as the pair's code point.
#include <optional>
#include <string>
#include <string_view>

namespace com {

// UTF-8 of wide text. A unit that is no Unicode scalar value (a lone
// surrogate, anything beyond U+10FFFF) becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view text);

// Wide text of well-formed UTF-8; nullopt for anything else (overlong forms,
// encoded surrogates, values beyond U+10FFFF, truncated sequences).
std::optional<std::wstring> wide_from_utf8(std::string_view text);
// Wide text of UTF-8 from elsewhere: each byte that starts no well-formed
// sequence becomes U+FFFD.
std::wstring wide_from_utf8_replacing(std::string_view text);

// Appends the UTF-8 bytes of one code point (up to 0x1FFFFF, no checks), for
// encoders with their own rules about what is valid.
void append_utf8(std::string& out, char32_t code_point);

// UTF-16 code units of wide text; a lone surrogate unit is kept as it is.
std::u16string utf16_from_wide(std::wstring_view text);
// Wide text of UTF-16 code units; pairs are combined, lone surrogates kept.
std::wstring wide_from_utf16(std::u16string_view text);

}  // namespace com
