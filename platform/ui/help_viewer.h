#pragma once
// Help topics open in the desktop's browser, as pages of the help folder.
// While a scripted_answers object is active (tests) nothing opens: the
// request is recorded as a modal_record of window "help" whose text is the
// page and whose answer is the topic. Nothing opens on the offscreen
// platform either.
#include <string>

// `help_page`: the page's path; `topic`: the topic id, sent as the page's
// fragment; `popup`: a context popup rather than a topic.
extern "C" void velkor_ui_show_help(const std::wstring& help_page, unsigned topic, bool popup);

namespace ui {
using show_help_entry = void (*)(const std::wstring&, unsigned, bool);
inline constexpr const char* show_help_entry_name = "velkor_ui_show_help";
}  // namespace ui
