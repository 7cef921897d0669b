#pragma once
// Help requests of the windows. While a scripted_answers object is active
// (tests) the request is recorded as a modal_record of window "help" (or
// "help popup") whose text is the page and whose answer is the topic.
#include <string>

// `help_page`: the page's path; `topic`: the topic id; `popup`: a context
// popup rather than a topic. Returns whether the page is to be opened in the
// desktop's browser: false when a script recorded the request, and where
// there are no windows.
extern "C" bool velkor_ui_show_help(const std::wstring& help_page, unsigned topic, bool popup);

namespace ui {
using show_help_entry = bool (*)(const std::wstring&, unsigned, bool);
inline constexpr const char* show_help_entry_name = "velkor_ui_show_help";
}  // namespace ui
