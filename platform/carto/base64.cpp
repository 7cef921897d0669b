/*
 * Turns bytes into base64 text and back, three bytes to four characters, by way of a 24-bit chunk.
 * A wrong length, a misplaced pad or a character outside the alphabet rejects the whole text, with
 * no partial result. Empty input gives empty output both ways.
 */
#include "platform/carto/base64.h"

namespace carto {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of alphabet; -1 marks any other character, the pad sign included.
int value_of(wchar_t c)
{
    if (c >= L'A' && c <= L'Z')
        return c - L'A';
    if (c >= L'a' && c <= L'z')
        return c - L'a' + 26;
    if (c >= L'0' && c <= L'9')
        return c - L'0' + 52;
    if (c == L'+')
        return 62;
    if (c == L'/')
        return 63;
    return -1;
}

}  // namespace

std::wstring to_base64(const std::vector<std::uint8_t>& bytes)
{
    std::wstring text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
            (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
            (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        text += static_cast<wchar_t>(alphabet[(chunk >> 18) & 63]);
        text += static_cast<wchar_t>(alphabet[(chunk >> 12) & 63]);
        // One leftover byte gives two characters and two pads, so 0x4D becomes "TQ=="; two
        // leftover bytes give three characters and one pad.
        text += i + 1 < bytes.size() ? static_cast<wchar_t>(alphabet[(chunk >> 6) & 63]) : L'=';
        text += i + 2 < bytes.size() ? static_cast<wchar_t>(alphabet[chunk & 63]) : L'=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> from_base64(std::wstring_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const wchar_t c = text[i + k];
            // A pad counts only in the last two places of the last group. After one, the padding
            // test refuses any ordinary character, as in "TQ=A".
            if (c == L'=' && last && k >= 2) {
                values[k] = 0;
                ++padding;
            } else if (padding > 0 || (values[k] = value_of(c)) < 0) {
                return std::nullopt;
            }
        }
        const std::uint32_t chunk = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        bytes.push_back(static_cast<std::uint8_t>(chunk >> 16));
        // Each pad stands for one byte less, so a group with two pads yields only the byte above.
        if (padding < 2)
            bytes.push_back(static_cast<std::uint8_t>(chunk >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<std::uint8_t>(chunk));
    }
    return bytes;
}

}  // namespace carto
