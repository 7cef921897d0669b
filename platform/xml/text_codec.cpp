/*
 * Converts between byte strings and wide strings, trying UTF-8 first when reading.
 */
#include "platform/xml/text_codec.h"

#include "platform/com/text_encoding.h"

namespace xml::detail {

std::wstring wide_of(const char* bytes)
{
    // A null pointer gives an empty string, since a string_view must not be built from null.
    return bytes ? wide_of(std::string_view(bytes)) : std::wstring();
}

std::wstring wide_of(std::string_view bytes)
{
    if (auto wide = com::wide_from_utf8(bytes))
        return std::move(*wide);
    std::wstring latin1;
    latin1.reserve(bytes.size());
    // Unsigned bytes keep 0xE9 as U+00E9 instead of sign-extending it.
    for (unsigned char byte : bytes)
        latin1.push_back(static_cast<wchar_t>(byte));
    return latin1;
}

std::string utf8_of(std::wstring_view text)
{
    return com::utf8_from_wide(text);
}

}  // namespace xml::detail
