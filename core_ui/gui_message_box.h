#pragma once
// The platform's message box, from the GUI library loaded on the first box
// rather than linked: tool runs from the command line and the benchmark
// drivers show no window, and so do without Qt's GUI libraries.
#include <filesystem>
#include <string>

namespace velkor {

// ui::message_box owned by the safe owner window. Never raises: when the GUI
// library beside the core library cannot be loaded, the text goes to
// standard error and the unattended answer is returned, as without a display.
int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style);

// The same, from the GUI library at `library`, loaded for this call.
int gui_message_box_from(const std::filesystem::path& library, const std::wstring& text, const std::wstring& caption,
                         unsigned style);

}  // namespace velkor
