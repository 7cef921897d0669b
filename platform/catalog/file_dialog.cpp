#include "platform/catalog/file_dialog.h"

#include <QFileDialog>

#include <filesystem>
#include <memory>

#include "platform/catalog/modal_run.h"
#include "platform/ui/window_messages.h"

namespace catalog {

std::optional<std::wstring> choose_file(const file_dialog_request& request, QWidget* owner)
{
    std::optional<std::wstring> chosen;
    const auto make = [&]() -> std::unique_ptr<QDialog> {
        auto window = std::make_unique<QFileDialog>(owner, QString::fromStdWString(request.title), QString::fromStdWString(request.start),
                                                    QString::fromStdWString(request.filter));
        // Qt's own dialog: the same on every desktop and reachable by the test driver.
        window->setOption(QFileDialog::DontUseNativeDialog, true);
        window->setOption(QFileDialog::ReadOnly, false);
        window->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        window->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        window->setDefaultSuffix(QString::fromStdWString(request.default_suffix));
        QObject::connect(window.get(), &QFileDialog::fileSelected, window.get(),
                         [&chosen](const QString& file) { chosen = file.toStdWString(); });
        return window;
    };
    const auto accept_unshown = [&] {
        if (request.start.empty() || std::filesystem::is_directory(std::filesystem::path(request.start)))
            return false;
        chosen = request.start;
        return true;
    };
    if (run_modal("FileDialog", request.title, make, accept_unshown) != IDOK)
        return std::nullopt;
    return chosen;
}

}  // namespace catalog
