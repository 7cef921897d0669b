#pragma once
// UTF-8 at the GDAL boundary; wide text everywhere else.
#include <string>
#include <string_view>

#include "platform/com/text_encoding.h"

namespace gdb {

inline std::string to_utf8(std::wstring_view text)
{
    return com::utf8_from_wide(text);
}

// Invalid UTF-8 gives "".
inline std::wstring from_utf8(std::string_view text)
{
    return com::wide_from_utf8(text).value_or(std::wstring());
}

}  // namespace gdb
