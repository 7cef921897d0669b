#include "platform/ui/folder_browser.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/chooser_run.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window_messages.h"

namespace ui {
namespace {

QString start_folder(const std::wstring& start)
{
    const QString folder = QString::fromStdWString(start).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

// Qt's own dialog, not the desktop's, so that the driver reaches its controls.
std::unique_ptr<QDialog> make_folder_dialog(const folder_request& request, QWidget* owner)
{
    auto dialog =
        std::make_unique<QFileDialog>(owner, QString::fromStdWString(request.title), start_folder(request.start));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.prompt.empty())
        dialog->setLabelText(QFileDialog::LookIn, QString::fromStdWString(request.prompt));
    // Folders have no file types to choose.
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"}) {
        if (auto* part = dialog->findChild<QWidget*>(QString::fromLatin1(name)))
            part->hide();
    }
    // Under a window manager a click outside a popup only closes it: with
    // the completions of a typed path in a popup list, the first click on
    // Choose went to closing the list. Completed in the line, one click does.
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        if (QCompleter* completer = edit->completer())
            completer->setCompletionMode(QCompleter::InlineCompletion);
    name_file_dialog_controls(*dialog);
    return dialog;
}

}  // namespace

void name_file_dialog_controls(QFileDialog& dialog)
{
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        set_control_id(*edit, file_dialog_name_id);
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            const auto role = box->buttonRole(button);
            if (role == QDialogButtonBox::AcceptRole)
                set_control_id(*button, IDOK);
            else if (role == QDialogButtonBox::RejectRole)
                set_control_id(*button, IDCANCEL);
        }
    }
}

}  // namespace ui

extern "C" bool velkor_ui_browse_for_folder(const ui::folder_request& request, std::wstring& path)
{
    std::wstring chosen;
    const bool accepted = ui::run_chooser(
        L"The folder browser \"" + request.title + L"\"",
        [&](QWidget* owner) { return ui::make_folder_dialog(request, owner); },
        [&](QDialog& dialog) {
            const QStringList files = static_cast<QFileDialog&>(dialog).selectedFiles();
            if (!files.isEmpty())
                chosen = QDir::cleanPath(files.front()).toStdWString();
        });
    const bool ok = accepted && !chosen.empty();
    if (ok)
        path = chosen;
    ui::record_modal({"folder_browser", request.title, chosen, 0, ok ? IDOK : IDCANCEL});
    return ok;
}
