/*
 * Converts text between wide strings, UTF-8 and UTF-16, one code point at a time. Both UTF-8
 * readers share one strict decoder and differ in what a bad sequence does: one gives up, the other
 * substitutes and goes on. The UTF-16 conversions pass lone surrogates through, while UTF-8 made
 * from wide text replaces them.
 */
#include "platform/com/text_encoding.h"

#include <cstdint>
#include <utility>

namespace com {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_high_surrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
// Each half carries ten bits of the value less 0x10000: D83D DE00 gives (0x3D << 10) | 0x200 =
// 0xF600, hence U+1F600. Callers check both halves first, as the masks would hide a wrong one.
char32_t combine(char32_t high, char32_t low)
{
    return (((high & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp)
{
    // The lead byte's high bits tell the length and each later byte carries six bits: U+20AC
    // becomes E2 82 AC.
    if (cp <= 0x7F) {
        out.push_back(static_cast<char>(cp));
    } else if (cp <= 0x7FF) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp <= 0xFFFF) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf8_from_wide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        // The bounds test precedes the look at the next unit, so a high surrogate at the end
        // counts as lone. A pair consumes its second unit through the extra increment of i.
        if (is_high_surrogate(cp) && i + 1 < text.size() && is_low_surrogate(static_cast<char32_t>(text[i + 1])))
            cp = combine(cp, static_cast<char32_t>(text[++i]));
        else if (is_high_surrogate(cp) || is_low_surrogate(cp) || cp > 0x10FFFF)
            cp = replacement_character;
        append_utf8(out, cp);
    }
    return out;
}

namespace {

// The code point of the well-formed UTF-8 sequence at `i` and its length in
// bytes; a length of 0 when no well-formed sequence starts there.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
        return {lead, 1};
    if ((lead & 0xE0) == 0xC0)
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    else
        return {0, 0};
    // Must precede the loop, which reads up to length - 1 bytes past the lead.
    if (i + length > text.size())
        return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        cp = (cp << 6) | (next & 0x3F);
    }
    // The bit patterns alone do not reveal an overlong form: C0 80 decodes to 0, below the
    // two-byte minimum of 0x80, and is refused here.
    if (cp < minimum || cp > 0x10FFFF || is_high_surrogate(cp) || is_low_surrogate(cp))
        return {0, 0};
    return {cp, length};
}

}  // namespace

std::optional<std::wstring> wide_from_utf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = decode_at(text, i);
        if (length == 0)
            return std::nullopt;
        out.push_back(static_cast<wchar_t>(cp));
        i += length;
    }
    return out;
}

std::wstring wide_from_utf8_replacing(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = decode_at(text, i);
        out.push_back(static_cast<wchar_t>(length == 0 ? replacement_character : cp));
        // Stepping a single byte past a failure lets decoding resume at the next good lead: E2 82
        // 41 gives U+FFFD, U+FFFD and A.
        i += length == 0 ? 1 : length;
    }
    return out;
}

std::u16string utf16_from_wide(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t unit : text) {
        const auto cp = static_cast<char32_t>(unit);
        if (cp > 0x10FFFF) {
            out.push_back(static_cast<char16_t>(replacement_character));
        } else if (cp > 0xFFFF) {
            // U+1F600 less 0x10000 is 0xF600, whose top ten bits give D83D. The low ten bits,
            // which the subtraction does not change, give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            // Surrogate units also pass here unchanged, so a pair held as two wide units comes out
            // as the same pair.
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::wstring wide_from_utf16(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (is_high_surrogate(cp) && i + 1 < text.size() && is_low_surrogate(text[i + 1]))
            cp = combine(cp, text[++i]);
        out.push_back(static_cast<wchar_t>(cp));
    }
    return out;
}

}  // namespace com
