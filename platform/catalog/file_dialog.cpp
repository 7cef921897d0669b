/*
 * Asks for one file to open or save and returns its path. choose_file hands run_modal two
 * callbacks: one builds the dialog, the other answers in its place when no window is shown. Both
 * write to the same local variable, which is returned only after IDOK. The dialog class puts its
 * own question about replacing a file in front of Qt's accept.
 */
#include "platform/catalog/file_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include "platform/catalog/modal_run.h"
#include "platform/com/path_text.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_messages.h"

namespace catalog {
namespace {

// Qt's own dialog, with the question about an existing file asked in the
// platform's message box, so that scripted answers reach it as well.
class save_or_open_dialog final : public QFileDialog {
public:
    save_or_open_dialog(QWidget* owner, const file_dialog_request& request)
        : QFileDialog(owner, QString::fromStdWString(request.title), QString::fromStdWString(request.start),
                      QString::fromStdWString(request.filter))
    {
        // The same on every desktop and reachable by the test driver.
        setOption(QFileDialog::DontUseNativeDialog, true);
        setOption(QFileDialog::ReadOnly, false);
        // Qt's question is switched off because accept below asks it; with both, the user would be
        // asked twice.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        setDefaultSuffix(QString::fromStdWString(request.default_suffix));
        give_controls_ids();
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (acceptMode() == QFileDialog::AcceptSave && !files.isEmpty()) {
            const QFileInfo file(files.front());
            // An existing folder is not a file to replace: it goes on to Qt's accept, which
            // browses into it.
            if (file.exists() && !file.isDir()) {
                const std::wstring question =
                    file.fileName().toStdWString() + L" already exists.\nDo you want to replace it?";
                // Any answer but Yes returns before the base accept runs, so the dialog stays open
                // for another name.
                if (ui::message_box(this, question, windowTitle().toStdWString(), MB_YESNO | MB_ICONEXCLAMATION) !=
                    IDYES)
                    return;
            }
        }
        QFileDialog::accept();
    }

private:
    // Finds the controls by the object names Qt gives them in its widget dialog; a native dialog
    // has no such children. A control that is not found simply gets no id.
    void give_controls_ids()
    {
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            ui::set_control_id(*name, file_name_id);
        if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
            for (QAbstractButton* button : buttons->buttons()) {
                // Goes by role, since the accepting button is Save in one mode and Open in the
                // other.
                const QDialogButtonBox::ButtonRole role = buttons->buttonRole(button);
                if (role == QDialogButtonBox::AcceptRole)
                    ui::set_control_id(*button, IDOK);
                else if (role == QDialogButtonBox::RejectRole)
                    ui::set_control_id(*button, IDCANCEL);
            }
        }
    }
};

}  // namespace

std::optional<std::wstring> choose_file(const file_dialog_request& request, QWidget* owner)
{
    std::optional<std::wstring> chosen;
    const auto make = [&]() -> std::unique_ptr<QDialog> {
        auto window = std::make_unique<save_or_open_dialog>(owner, request);
        // Qt emits fileSelected from its accept, so a cancelled dialog leaves chosen empty.
        QObject::connect(window.get(), &QFileDialog::fileSelected, window.get(),
                         [&chosen](const QString& file) { chosen = file.toStdWString(); });
        return window;
    };
    const auto accept_unshown = [&] {
        // An empty start or an existing folder names no file. "/out/roads.kml" is taken even if it
        // does not exist yet, as a save needs; "/out" is refused when it is a folder.
        if (request.start.empty() || std::filesystem::is_directory(com::to_path(request.start)))
            return false;
        chosen = request.start;
        return true;
    };
    if (run_modal("FileDialog", request.title, make, accept_unshown) != IDOK)
        return std::nullopt;
    return chosen;
}

}  // namespace catalog
