/*
 * Answers a message box request by one of four routes: a scripted answer, the unattended answer
 * once the script is exhausted, a live box driven by a test step, or a plain box for the user.
 * message_box picks the route and records each request except an unscripted one. run_box builds
 * and runs the Qt box and maps the clicked button back to the platform's answer value. Both fall
 * back on unattended_answer when there is no click to report.
 */
#include "platform/ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <iostream>
#include <utility>
#include <vector>

#include "platform/ui/gui_available.h"
#include "platform/ui/scripted_answers.h"

namespace ui {
namespace {

struct button_spec {
    QMessageBox::StandardButton button;
    int answer;
};

// The buttons of each button type, in the order they are laid out.
std::vector<button_spec> buttons_of(unsigned style)
{
    // Masking keeps the icon and default-button bits out of the choice; an unknown type gets a
    // lone OK, matching unattended_answer.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon icon_of(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int run_box(QWidget* owner, const std::wstring& text, const std::wstring& caption, unsigned style,
            const live_step& step)
{
    QMessageBox box(icon_of(style), QString::fromStdWString(caption), QString::fromStdWString(text),
                    QMessageBox::NoButton, owner);
    // The text is the system's own or carries names from the user's data: never markup.
    box.setTextFormat(Qt::PlainText);

    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const button_spec& spec : buttons_of(style))
        buttons.emplace_back(box.addButton(spec.button), spec.answer);

    // A default button the box does not have falls back to the first one.
    const std::size_t default_index = (style & MB_DEFMASK) >> 8;
    // The shifted bits are an index: MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives 1 and so No.
    // On an MB_OK box the same index is out of range and 0 is used.
    box.setDefaultButton(static_cast<QPushButton*>(buttons[default_index < buttons.size() ? default_index : 0].first));
    // Escape and the title bar's close button give the answer that changes nothing.
    const int escape_answer = unattended_answer(style);
    for (const auto& [button, answer] : buttons) {
        if (answer == escape_answer)
            box.setEscapeButton(button);
    }

    if (step) {
        // A zero timer runs the step only once exec below has started its event loop. The captured
        // references stay valid because exec blocks. A box the step leaves open is rejected, so
        // exec still returns.
        QTimer::singleShot(0, &box, [&box, &step] {
            step(box);
            if (box.isVisible())
                box.reject();
        });
    }
    box.exec();

    for (const auto& [button, answer] : buttons) {
        if (button == box.clickedButton())
            return answer;
    }
    // Reached when no listed button was clicked, as after reject.
    return escape_answer;
}

void report_unattended(const std::wstring& text, const std::wstring& caption)
{
    std::cerr << QString::fromStdWString(caption).toStdString() << ": " << QString::fromStdWString(text).toStdString()
              << std::endl;
}

}  // namespace

int message_box(QWidget* owner, const std::wstring& text, const std::wstring& caption, unsigned style)
{
    const scripted_turn turn = next_scripted_turn();
    // Set first, so that an exhausted script, or a live turn without a GUI, still has an answer to
    // record.
    int answer = unattended_answer(style);
    switch (turn.what) {
    case scripted_turn::kind::answer: answer = turn.answer; break;
    case scripted_turn::kind::exhausted: break;
    case scripted_turn::kind::live:
        if (gui_available())
            answer = run_box(owner, text, caption, style, turn.step);
        break;
    case scripted_turn::kind::unscripted:
        if (gui_available())
            return run_box(owner, text, caption, style, {});
        report_unattended(text, caption);
        return answer;
    }
    record_modal({"message_box", caption, text, style, answer});
    return answer;
}

}  // namespace ui
