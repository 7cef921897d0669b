#pragma once
// The modal chooser of one existing folder, seen without Qt. Its controls
// carry ids for the driver: the folder path edit, OK (IDOK) and Cancel
// (IDCANCEL). Scripted answers apply (chooser_run.h); every run is recorded
// as window "folder_browser" with the chosen path as its text.
#include <string>

namespace ui {

// The name edit of Qt's file dialogs: the folder path here, the file name
// of the open-file dialog (shell_ui.h).
inline constexpr int file_dialog_name_id = 1152;
inline constexpr int folder_browser_path_id = file_dialog_name_id;

struct folder_request {
    std::wstring title;  // the window's caption
    std::wstring prompt;  // the line above the folders
    std::wstring start;  // the folder shown first; empty or missing: the home folder
};

}  // namespace ui

// True with the chosen folder in `path` (built with '/'); false when
// cancelled or answered by a script. Without a display and without a
// script it throws std::runtime_error.
extern "C" bool velkor_ui_browse_for_folder(const ui::folder_request& request, std::wstring& path);

namespace ui {
using browse_for_folder_entry = bool (*)(const folder_request&, std::wstring&);
inline constexpr const char* browse_for_folder_entry_name = "velkor_ui_browse_for_folder";
}  // namespace ui
