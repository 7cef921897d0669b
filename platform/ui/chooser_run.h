#pragma once
// The modal run shared by the choosers (folder, font, colour): the window
// takes the script's next turn like a message box does. A scripted answer
// or an exhausted script closes it unseen (nothing chosen, since a number
// cannot carry a choice); a live step runs on the real window; with no
// script it needs a display and throws std::runtime_error without one.
#include <functional>
#include <memory>
#include <string>

class QDialog;
class QFileDialog;
class QWidget;

namespace ui {

using chooser_factory = std::function<std::unique_ptr<QDialog>(QWidget* owner)>;

// True when the user accepted; `take` then reads the choice from the window.
bool run_chooser(const std::wstring& what, const chooser_factory& make, const std::function<void(QDialog&)>& take);

// Ids on a Qt file dialog's name edit (file_dialog_name_id), OK and Cancel.
void name_file_dialog_controls(QFileDialog& dialog);

}  // namespace ui
