// Wide, narrow and UTF-8 text.
#include "core/text_conversions.h"

#include <cstdint>
#include <cwctype>
#include <stdexcept>

#include "platform/com/text_encoding.h"

namespace utils {
namespace {

bool is_high_surrogate(std::uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(std::uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::wstring to_wide(std::string_view text, unsigned code_page)
{
    // The code page is only checked: the accepted ones are all decoded as UTF-8 below.
    if (code_page != CP_ACP && code_page != CP_THREAD_ACP && code_page != CP_UTF8)
        throw std::invalid_argument("unsupported code page " + std::to_string(code_page));
    return com::wide_from_utf8(text).value_or(std::wstring());
}

std::string to_narrow(std::wstring_view text)
{
    return com::utf8_from_wide(text);
}

std::string to_narrow(const wchar_t* text)
{
    // A string_view must not be built from a null pointer, so null is answered here.
    return text ? to_narrow(std::wstring_view(text)) : std::string();
}

std::wstring ansi_wstring(std::wstring_view text)
{
    return to_wide(to_narrow(text), CP_THREAD_ACP);
}

std::wstring ansi_wstring(const wchar_t* text)
{
    return text ? ansi_wstring(std::wstring_view(text)) : std::wstring();
}

std::wstring make_wstring(const wchar_t* const* text)
{
    return text && *text ? std::wstring(*text) : std::wstring();
}

std::wstring bstr_to_wstring(const BSTR& text)
{
    return text;
}

std::string bstr_to_string(const BSTR& text)
{
    return to_narrow(text);
}

// Unlike to_narrow, which replaces a lone surrogate, this drops the whole text at a lone high one,
// so "" can mean a failure as well as empty input.
std::string to_utf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto cp = static_cast<std::uint32_t>(text[i]);
        if (is_high_surrogate(cp)) {
            if (i + 1 >= text.size() || !is_low_surrogate(static_cast<std::uint32_t>(text[i + 1])))
                return {};
            const auto low = static_cast<std::uint32_t>(text[++i]);
            // Each half carries ten bits: D83D and DE00 give 0x3D << 10 | 0x200 = 0xF600, and
            // adding 0x10000 makes U+1F600.
            cp = (((cp & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
        } else if (cp > 0x10FFFF) {
            return {};  // no character; it cannot have come from UTF-16 either
        }
        com::append_utf8(out, static_cast<char32_t>(cp));
    }
    return out;
}

std::string to_utf8(const wchar_t* text)
{
    return text ? to_utf8(std::wstring_view(text)) : std::string();
}

std::wstring from_utf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    // No increment here: the body advances by the length of the whole sequence it has decoded.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        // The high bits of the lead byte give the sequence length, and the mask keeps its payload:
        // 0xE2 means three bytes and leaves 2.
        if (lead < 0x80)
            length = 1, cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, cp = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, cp = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, cp = lead & 0x07;
        else
            return {};  // a continuation byte where a lead byte belongs, or 11111xxx
        // Checked before the continuation bytes are read, so a truncated sequence never reads past
        // the end.
        if (i + length > text.size())
            return {};
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if (next < 0x80 || next > 0xBF)
                return {};
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Four-byte forms can reach 0x1FFFFF: F4 90 80 80 decodes to 0x110000 and is refused.
        if (cp > 0x10FFFF)
            return {};
        out.push_back(static_cast<wchar_t>(cp));
        i += length;
    }
    return out;
}

std::wstring from_utf8(const char* text)
{
    return text ? from_utf8(std::string_view(text)) : std::wstring();
}

bool equal_ignoring_case(std::wstring_view a, std::wstring_view b)
{
    // Keeps b[i] in range below. Folding works character by character, so texts of different
    // length, such as "ß" and "SS", are never equal.
    if (a.size() != b.size())
        return false;
    // std::towlower follows the C locale in force, so the result for letters beyond ASCII can
    // depend on it.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

}  // namespace utils
