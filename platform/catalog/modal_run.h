#pragma once
// Modal windows of the catalog under the scripted-answer hook: a scripted
// answer closes the window unshown, a live step acts on the shown window,
// and without a display nothing is shown and the reason goes to stderr.
#include <functional>
#include <memory>
#include <string>

class QDialog;

namespace catalog {

// Returns IDOK when the window (or, unshown, `accept_unshown`) confirmed,
// else IDCANCEL.
int run_modal(const std::string& window_name, const std::wstring& caption,
              const std::function<std::unique_ptr<QDialog>()>& make_window,
              const std::function<bool()>& accept_unshown);

}  // namespace catalog
