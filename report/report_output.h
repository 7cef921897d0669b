#pragma once
// Output of a laid-out report: pages drawn into pictures, a PDF file, image
// files (BMP, PNG, JPEG) or a printer.
#include <filesystem>
#include <string>
#include <vector>

class CLxReportSection;
class QImage;
class QPrinter;

// Page n (1-based) drawn on white at `dpi` dots per inch.
QImage render_report_page(CLxReportSection& report, int page, double dpi);

// Every page into one PDF file through Qt's PDF writer; false when the file
// cannot be written.
bool write_report_pdf(CLxReportSection& report, const std::filesystem::path& path, int resolution = 300);

// One picture per page: "<stem>-<n>.<ext>" in `folder`, ext by format (BMP,
// PNG or JPEG). Returns the files written; empty on failure.
std::vector<std::filesystem::path> write_report_images(CLxReportSection& report, const std::filesystem::path& folder,
                                                       const std::wstring& stem, const char* format, double dpi);

// Prints pages first..last (clamped to the report), `copies` times, copy after copy.
// False when the printer could not start or a page failed.
bool print_report(CLxReportSection& report, QPrinter& printer, int first, int last, int copies);

// The paper size of the report in points.
double page_width_points(const CLxReportSection& report);
double page_height_points(const CLxReportSection& report);
