#pragma once
// The platform's message box, from the GUI library loaded on the first box
// rather than linked: tool runs from the command line and the benchmark
// drivers show no window, and so do without Qt's GUI libraries.
#include <string>

namespace velkor {

// ui::message_box owned by the safe owner window. Throws std::runtime_error
// when the GUI library beside the core library cannot be loaded.
int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style);

}  // namespace velkor
