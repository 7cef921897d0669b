/*
 * Translates in a single pass over the text, with two flags holding the current bold and italic
 * state. Braces and raw line breaks are skipped, plain characters are escaped, and a backslash
 * starts either an escaped character or a control word.
 */
#include "platform/ui/rtf_subset.h"

#include <cwctype>

namespace ui {
namespace {

void append_escaped(std::wstring& html, wchar_t c)
{
    switch (c) {
    case L'<': html += L"&lt;"; break;
    case L'>': html += L"&gt;"; break;
    case L'&': html += L"&amp;"; break;
    default: html += c;
    }
}

}  // namespace

std::wstring rtf_subset_to_html(const std::wstring& rtf)
{
    std::wstring html;
    bool bold = false, italic = false;
    // Writes a tag only when the state changes, so a repeated \b does not open a second element.
    auto set_bold = [&](bool on) {
        if (on != bold)
            html += on ? L"<b>" : L"</b>";
        bold = on;
    };
    auto set_italic = [&](bool on) {
        if (on != italic)
            html += on ? L"<i>" : L"</i>";
        italic = on;
    };
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const wchar_t c = rtf[i];
        if (c == L'{' || c == L'}' || c == L'\r' || c == L'\n')
            continue;
        if (c != L'\\') {
            append_escaped(html, c);
            continue;
        }
        if (i + 1 < rtf.size() && (rtf[i + 1] == L'\\' || rtf[i + 1] == L'{' || rtf[i + 1] == L'}')) {
            append_escaped(html, rtf[++i]);
            continue;
        }
        std::wstring word;
        while (i + 1 < rtf.size() && std::iswalpha(rtf[i + 1]))
            word += rtf[++i];
        std::wstring number;
        while (i + 1 < rtf.size() && (std::iswdigit(rtf[i + 1]) || (number.empty() && rtf[i + 1] == L'-')))
            number += rtf[++i];
        if (i + 1 < rtf.size() && rtf[i + 1] == L' ')
            ++i;
        // For "\b0 x" the word is "b" and the number "0", which switches bold off; a missing
        // number switches it on.
        const bool off = number == L"0";
        if (word == L"b")
            set_bold(!off);
        else if (word == L"i")
            set_italic(!off);
        else if (word == L"par" || word == L"line")
            html += L"<br>";
    }
    // Closes what the text left open, italics first so that <b><i> nests properly.
    set_italic(false);
    set_bold(false);
    return html;
}

}  // namespace ui
