/*
 * Converts between wide text and UTF-8 bytes, one code point per wide element, and folds case for
 * ASCII letters only. The decoder gives up on the whole text at the first malformed sequence
 * instead of keeping a partial result. Case changes and comparisons share one folding helper, so
 * two strings that compare equal also have the same upper-case form.
 */
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

wchar_t upper_ascii(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

std::string to_utf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // The lead byte carries the top 4 bits and the next two bytes 6 bits each: U+20AC
            // becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Empty input and malformed input both give an empty string, so the result alone does not tell
// them apart.
std::wstring from_utf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            return {};
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size())
                return {};
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return {};
            // Each continuation byte appends its low 6 bits: for C3 A9, c starts as 3 and becomes
            // (3 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (next & 0x3F);
        }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

std::wstring to_upper_ascii(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = upper_ascii(c);
    return out;
}

bool iequals(std::wstring_view a, std::wstring_view b)
{
    // Equal lengths keep the index below valid for both strings.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper_ascii(a[i]) != upper_ascii(b[i]))
            return false;
    return true;
}

}  // namespace gdb
