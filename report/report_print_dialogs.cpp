/*
 * Asks the user for the pages to print and for the file of a PDF print. Both functions hand
 * ui::run_chooser a callback that builds the dialog and another that reads the answer into a local
 * variable, and return that answer only when the run was accepted.
 */
#include "report/report_print_dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/chooser_run.h"

namespace lx {

std::optional<page_range> run_print_dialog(QPrinter& printer, int page_count)
{
    std::optional<page_range> range;
    const bool accepted = ui::run_chooser(
        L"The print dialog",
        [&](QWidget* owner) {
            auto dialog = std::make_unique<QPrintDialog>(&printer, owner);
            dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
            dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
            dialog->setOption(QAbstractPrintDialog::PrintPageRange, page_count >= 2);
            dialog->setMinMax(1, page_count);
            dialog->setFromTo(1, page_count);
            return std::unique_ptr<QDialog>(std::move(dialog));
        },
        [&](QDialog&) {
            page_range chosen{1, page_count};
            // The whole report is the answer unless a page range was picked; Qt gives 0 as the
            // first page when none is set. With 8 pages, a choice of 3 to 5 gives {3, 5},
            // otherwise {1, 8}.
            if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
                chosen = {printer.fromPage(), printer.toPage()};
            range = chosen;
        });
    return accepted ? range : std::nullopt;
}

std::optional<std::filesystem::path> choose_pdf_file(const std::wstring& filter)
{
    const QStringList parts = QString::fromStdWString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // The filter alternates names and patterns: "PDF files|*.pdf" becomes "PDF files (*.pdf)". The
    // bound leaves out a last part without a partner, such as the empty one after a closing bar.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    QString chosen;
    const bool accepted = ui::run_chooser(
        L"The PDF file dialog",
        [&](QWidget* owner) {
            auto dialog = std::make_unique<QFileDialog>(owner);
            // Set ahead of the other properties, as Qt wants this option in place before they are
            // changed.
            dialog->setOption(QFileDialog::DontUseNativeDialog, true);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            dialog->setDefaultSuffix(QStringLiteral("pdf"));
            dialog->setNameFilters(filters);
            ui::name_file_dialog_controls(*dialog);
            return std::unique_ptr<QDialog>(std::move(dialog));
        },
        [&](QDialog& dialog) {
            // The cast relies on the dialog being the QFileDialog built by the callback above.
            const QStringList files = static_cast<QFileDialog&>(dialog).selectedFiles();
            if (!files.isEmpty())
                chosen = files.front();
        });
    if (!accepted || chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

}  // namespace lx
