#pragma once
// The small RTF subset of function help texts as HTML for a rich edit:
// groups, \rtf1 \ansi \deff0 (ignored), \b \b0 bold, \i \i0 italics, \par
// paragraph breaks, \\ \{ \} escapes. Other control words are dropped, one
// space after a control word is its delimiter, and text is HTML-escaped.
#include <string>

namespace ui {

std::wstring rtf_subset_to_html(const std::wstring& rtf);

}  // namespace ui
