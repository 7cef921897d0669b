#pragma once
// The modal choosers of printing: the print dialog with copies and page
// range, and the file of a PDF print. Both follow the scripted-answer hook.
#include <filesystem>
#include <optional>

class QPrinter;

namespace lx {

struct page_range {
    int first = 1;
    int last = 1;
};

// Shows the print dialog for `printer` (pages 1 to page_count offered, no
// page choice for fewer than two pages); the range to print, or nothing
// when the user cancelled.
std::optional<page_range> run_print_dialog(QPrinter& printer, int page_count);

// The PDF file the user names (".pdf" added when missing); nothing when cancelled.
std::optional<std::filesystem::path> choose_pdf_file(const std::wstring& filter);

}  // namespace lx
