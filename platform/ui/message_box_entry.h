#pragma once
// ui::message_box for libraries that load this one at run time, on their
// first box: a program that never shows a window then never loads Qt's GUI
// libraries. The entry has C linkage so that it is found by this name.
#include <string>

extern "C" int velkor_ui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style);

namespace ui {

using message_box_entry = int (*)(const std::wstring& text, const std::wstring& caption, unsigned style);
inline constexpr const char* message_box_entry_name = "velkor_ui_message_box";

}  // namespace ui
