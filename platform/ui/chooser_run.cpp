/*
 * Runs a chooser dialog modally, or settles it from the script before any window is built, and
 * hands an accepted dialog to the caller's take.
 */
#include "platform/ui/chooser_run.h"

#include <QDialog>
#include <QTimer>

#include <exception>

#include "platform/ui/safe_owner_window.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/template_dialog.h"

namespace ui {

bool run_chooser(const std::wstring& what, const chooser_factory& make, const std::function<void(QDialog&)>& take)
{
    const scripted_turn turn = next_scripted_turn();
    if (turn.what == scripted_turn::kind::answer || turn.what == scripted_turn::kind::exhausted)
        return false;
    require_display(what);
    const std::unique_ptr<QDialog> dialog = make(safe_owner_window());
    std::exception_ptr error;
    if (turn.step) {
        // Fires once exec has started its event loop; the captured locals outlive it because exec
        // blocks here.
        QTimer::singleShot(0, dialog.get(), [&] {
            // Qt's event loop cannot carry an exception: it comes out after the run.
            try {
                turn.step(*dialog);
            } catch (...) {
                error = std::current_exception();
            }
            // Ends a run that the step left open or threw out of; otherwise exec would not return.
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (error)
        std::rethrow_exception(error);
    if (accepted)
        take(*dialog);
    return accepted;
}

}  // namespace ui
