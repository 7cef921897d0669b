#pragma once
// A plain file dialog for one file outside the catalog's datasets (KML, KMZ
// and text files): save, with a question before an existing file is replaced,
// or open an existing file.
#include <optional>
#include <string>

class QWidget;

namespace catalog {

// The file name edit, for the test driver; OK and Cancel carry IDOK and IDCANCEL.
inline constexpr int file_name_id = 1152;

struct file_dialog_request {
    bool save = false;
    std::wstring title;
    // Qt's form: "Google Earth (*.kml)" or "Google Earth (*.kml *.kmz)".
    std::wstring filter;
    // Added to a typed name without an extension when saving: "kml".
    std::wstring default_suffix;
    // Where browsing starts (a folder or a file).
    std::wstring start;
};

// The chosen file's full path; nothing when the user cancelled. Replacing an
// existing file is asked in the platform's message box. Without a
// display nothing is shown and the answer is Cancel; a scripted IDOK takes
// `start` unseen when it names a file.
std::optional<std::wstring> choose_file(const file_dialog_request& request, QWidget* owner);

}  // namespace catalog
