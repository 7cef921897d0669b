/*
 * Turns a report image's hexadecimal text back into the picture's bytes: digits are paired in one
 * pass, then the leading byte count is checked and stripped.
 */
#include "wordpublish/embedded_picture.h"

#include <cstdint>

namespace quillfen {
namespace {

int digit_value(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

}  // namespace

std::optional<std::vector<unsigned char>> decode_embedded_picture(std::wstring_view hex)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2);
    // -1 means no first digit is waiting. A digit still waiting after the loop means an odd digit
    // count, and the text is refused.
    int high = -1;
    for (wchar_t c : hex) {
        // a pretty-printed document may have wrapped the text
        if (is_blank(c))
            continue;
        const int value = digit_value(c);
        if (value < 0)
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + value));
            high = -1;
        }
    }
    if (high >= 0 || bytes.size() < 4)
        return std::nullopt;
    // For example, 03000000FFD8FF decodes to seven bytes; the count is 3, 7 - 4 agrees, and FF D8
    // FF is returned.
    const std::uint32_t count =
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    if (count != bytes.size() - 4)
        return std::nullopt;
    bytes.erase(bytes.begin(), bytes.begin() + 4);
    return bytes;
}

}  // namespace quillfen
