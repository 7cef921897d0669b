#pragma once
// UTF-8 at the GDAL boundary; wide text everywhere else. Plain ASCII, the
// common case of field values and names, is copied without decoding.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/text_encoding.h"

namespace gdb {

inline std::string to_utf8(std::wstring_view text)
{
    for (wchar_t c : text)
        if (static_cast<std::uint32_t>(c) >= 0x80)
            return com::utf8_from_wide(text);
    return std::string(text.begin(), text.end());
}

// Invalid UTF-8 gives "".
inline std::wstring from_utf8(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return com::wide_from_utf8(text).value_or(std::wstring());
    return std::wstring(text.begin(), text.end());
}

}  // namespace gdb
