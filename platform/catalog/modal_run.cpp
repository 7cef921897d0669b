/*
 * Decides where a modal window's answer comes from: a scripted answer, a scripted step on the real
 * window, or the user. The window is built only on the paths that show it. Scripted turns end in
 * record_modal, while an unscripted run returns before it.
 */
#include "platform/catalog/modal_run.h"

#include <QDialog>
#include <QTimer>

#include <iostream>

#include "platform/ui/gui_available.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/scripted_answers.h"

namespace catalog {
namespace {

int show(QDialog& window, const ui::live_step& step)
{
    if (step) {
        // Queued before exec(), which blocks, so that the step runs inside the dialog's own event
        // loop. A step that leaves the window open would keep exec() waiting, hence the reject.
        QTimer::singleShot(0, &window, [&window, &step] {
            step(window);
            if (window.isVisible())
                window.reject();
        });
    }
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

}  // namespace

int run_modal(const std::string& window_name, const std::wstring& caption,
              const std::function<std::unique_ptr<QDialog>()>& make_window, const std::function<bool()>& accept_unshown)
{
    const ui::scripted_turn turn = ui::next_scripted_turn();
    int answer = IDCANCEL;
    switch (turn.what) {
    // accept_unshown() is asked only for a scripted IDOK, and its refusal turns the answer into
    // IDCANCEL.
    case ui::scripted_turn::kind::answer: answer = turn.answer == IDOK && accept_unshown() ? IDOK : IDCANCEL; break;
    case ui::scripted_turn::kind::exhausted: break;
    case ui::scripted_turn::kind::live:
        if (ui::gui_available())
            answer = show(*make_window(), turn.step);
        break;
    case ui::scripted_turn::kind::unscripted:
        if (ui::gui_available())
            return show(*make_window(), {});
        std::cerr << QString::fromStdWString(caption).toStdString()
                  << ": this window needs a display; none is available, so it was cancelled." << std::endl;
        return IDCANCEL;
    }
    ui::record_modal({window_name, caption, L"", 0, answer});
    return answer;
}

}  // namespace catalog
