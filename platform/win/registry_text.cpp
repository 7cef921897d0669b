/*
 * Converts wide text, one code point to a wchar_t, to and from UTF-16LE and UTF-8, and compares
 * names by case folding. The UTF-16 pair lets lone surrogates through, while the UTF-8 pair
 * refuses them with std::nullopt. Folded text, order and equality all rest on folded_char(), so
 * they agree with one another.
 */
#include "platform/win/registry_text.h"

#include <algorithm>

#include <unicode/uchar.h>

namespace win {

namespace {

bool is_surrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

BYTE* put_unit(BYTE* out, char32_t unit)
{
    out[0] = static_cast<BYTE>(unit & 0xFF);
    out[1] = static_cast<BYTE>((unit >> 8) & 0xFF);
    return out + 2;
}

}  // namespace

std::vector<BYTE> utf16le_bytes(std::wstring_view text, bool with_terminator)
{
    // Sized exactly first: the bytes are often kept for the life of a hive.
    std::size_t units = with_terminator ? 1 : 0;
    for (wchar_t wc : text) {
        const auto c = static_cast<char32_t>(wc);
        // Must count just as the loop below writes, since put_unit() checks no bounds. A value
        // beyond U+10FFFF counts as one unit because it is written as U+FFFD.
        units += c >= 0x10000 && c <= 0x10FFFF ? 2 : 1;
    }
    std::vector<BYTE> out(units * 2);
    BYTE* next = out.data();
    for (wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        if (c > 0x10FFFF)
            c = 0xFFFD;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            c -= 0x10000;
            next = put_unit(next, 0xD800 + (c >> 10));
            next = put_unit(next, 0xDC00 + (c & 0x3FF));
        } else {
            next = put_unit(next, c);
        }
    }
    if (with_terminator)
        put_unit(next, 0);
    return out;
}

std::wstring text_from_utf16le(const BYTE* data, std::size_t size)
{
    std::wstring text;
    const std::size_t units = size / 2;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        char32_t unit = data[2 * i] | (data[2 * i + 1] << 8);
        // A high surrogate joins the next unit only if that is a low one. Otherwise it is kept
        // alone and the next unit is decoded in its own right.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            char32_t next = data[2 * i + 2] | (data[2 * i + 3] << 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
                ++i;
                continue;
            }
        }
        text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
}

std::optional<std::wstring> text_from_utf8(std::string_view bytes)
{
    // At most one character a byte.
    std::wstring text(bytes.size(), L'\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text[length++] = static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the input is refused before its missing bytes are read:
        // with 3 bytes, a three-byte lead at index 1 fails.
        if (i + extra >= bytes.size())
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto follow = static_cast<unsigned char>(bytes[i + k]);
            if ((follow & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (follow & 0x3F);
        }
        // The least value that needs each number of extra bytes. A longer form than necessary is
        // refused: C0 80 decodes to 0, below 0x80.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (c < smallest[extra] || c > 0x10FFFF || is_surrogate(c))
            return std::nullopt;
        text[length++] = static_cast<wchar_t>(c);
        i += extra + 1;
    }
    text.resize(length);
    return text;
}

std::optional<std::string> utf8_from_text(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        const auto c = static_cast<char32_t>(wc);
        if (c > 0x10FFFF || is_surrogate(c))
            return std::nullopt;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Four, six and six bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Simple folding maps one character to one, so a length never changes and "ß" does not equal "ss".
// ASCII is handled without calling ICU, and values beyond U+10FFFF stay as they are.
wchar_t folded_char(wchar_t wc)
{
    const auto c = static_cast<char32_t>(wc);
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? static_cast<wchar_t>(c + ('a' - 'A')) : wc;
    return c <= 0x10FFFF ? static_cast<wchar_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)) : wc;
}

}  // namespace

std::wstring fold_case(std::wstring_view text)
{
    std::wstring folded(text);
    for (wchar_t& wc : folded)
        wc = folded_char(wc);
    return folded;
}

bool less_folded(std::wstring_view a, std::wstring_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const wchar_t x = folded_char(a[i]);
        const wchar_t y = folded_char(b[i]);
        if (x != y)
            return x < y;
    }
    // With an equal common part the shorter text comes first, "ab" before "ABC".
    return a.size() < b.size();
}

bool equal_folded(std::wstring_view a, std::wstring_view b)
{
    // Folding keeps lengths, so texts of different sizes cannot be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Identical characters need no folding, which spares the lookup for names in the same
        // case.
        if (a[i] != b[i] && folded_char(a[i]) != folded_char(b[i]))
            return false;
    }
    return true;
}

}  // namespace win
