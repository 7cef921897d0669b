/*
 * Draws the pages of a laid-out report onto a picture, a PDF writer or a printer. Every output
 * goes through draw_page, which fits one page to a size in pixels; the outputs differ in where
 * that size comes from and in how the next page is begun. Paper sizes are worked out in points
 * from the report's own unit, and pixel sizes of pictures follow from those.
 */
#include "report/report_output.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

#include "report/gdi_device_context.h"
#include "report/lx_report_section.h"

namespace {

// Inches of one report unit; pixels count at 96 per inch.
double inches_per_unit(int unit)
{
    // For example, a width of 210 in unit 5 is 210 / 25.4 = 8.27 inches, or about 595.3 points.
    // Unlisted units count as pixels.
    switch (unit) {
    case 1: return 1.0 / 72;
    case 2: return 1.0 / 75;
    case 3: return 1.0 / 300;
    case 4: return 1.0;
    case 5: return 1.0 / 25.4;
    default: return 1.0 / 96;
    }
}

// Draws the report's page n filling a device of `width` x `height` pixels.
void draw_page(CLxReportSection& report, int n, QPainter& painter, int width, int height, double dpi)
{
    CTModeDevice device;
    device.SetClientRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
    device.BeginDrawing(&painter, dpi);
    CGDIDeviceContext& dc = device.Context();
    dc.SetUnit(report.Unit());
    dc.SetPageSize(report.PageWidth(), report.PageHeight());
    dc.SetDeviceSize(width, height);
    dc.SetZoom(1, 4);
    dc.ApplyMapping();
    // The current page belongs to the report and is shared with the viewer's state, so it is put
    // back once page n is drawn.
    const int previous = report.CurrentPage();
    report.SetCurrentPage(n);
    report.DrawCurrentPage(device);
    report.SetCurrentPage(previous);
    device.EndDrawing();
}

}  // namespace

double page_width_points(const CLxReportSection& report)
{
    return report.PageWidth() * inches_per_unit(report.Unit()) * 72;
}

double page_height_points(const CLxReportSection& report)
{
    return report.PageHeight() * inches_per_unit(report.Unit()) * 72;
}

QImage render_report_page(CLxReportSection& report, int page, double dpi)
{
    // A width of 595.3 points at 96 dpi gives 793.7, rounded to 794 pixels. The lower bound of 1
    // matters because a QImage with a zero side is null and cannot be painted on.
    const int width = std::max(1, static_cast<int>(std::lround(page_width_points(report) / 72 * dpi)));
    const int height = std::max(1, static_cast<int>(std::lround(page_height_points(report) / 72 * dpi)));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw_page(report, page, painter, width, height, dpi);
    return image;
}

bool write_report_pdf(CLxReportSection& report, const std::filesystem::path& path, int resolution)
{
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setResolution(resolution);
    writer.setTitle(QString::fromStdWString(report.Name()));
    // Page size and margins are set before the painter begins, so that they hold for the first
    // page. With no margins, the writer's width and height below cover the whole paper.
    writer.setPageSize(QPageSize(QSizeF(page_width_points(report), page_height_points(report)), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const int width = writer.width(), height = writer.height();
    for (int n = 1; n <= report.PageCount(); ++n) {
        // Beginning the painter already opens page 1; a new page before it would leave a blank
        // sheet in front.
        if (n > 1 && !writer.newPage())
            return false;
        draw_page(report, n, painter, width, height, resolution);
    }
    return painter.end();
}

std::vector<std::filesystem::path> write_report_images(CLxReportSection& report, const std::filesystem::path& folder,
                                                       const std::wstring& stem, const char* format, double dpi)
{
    std::string extension = format;
    for (auto& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the file suffix is changed; Qt still gets the format as passed. Page 2 of stem "plan"
    // in "JPEG" becomes plan-2.jpg.
    if (extension == "jpeg")
        extension = "jpg";
    std::vector<std::filesystem::path> files;
    for (int n = 1; n <= report.PageCount(); ++n) {
        QImage image = render_report_page(report, n, dpi);
        if (std::string(format) == "BMP")
            image = image.convertToFormat(QImage::Format_RGB888);
        const auto file =
            folder / (stem + L"-" + std::to_wstring(n) + L"." + std::wstring(extension.begin(), extension.end()));
        if (!image.save(QString::fromStdString(file.string()), format))
            return {};
        files.push_back(file);
    }
    return files;
}

bool print_report(CLxReportSection& report, QPrinter& printer, int first, int last, int copies)
{
    // Pages 3 to 99 of a five-page report become 3 to 5.
    first = std::max(first, 1);
    last = std::min(last, report.PageCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Pages are scaled to the printable area at the printer's resolution, not to the full sheet.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int copy = 0; copy < std::max(copies, 1); ++copy)
        for (int n = first; n <= last; ++n) {
            // Every page but the very first needs a new sheet, the first page of later copies
            // included: two copies of pages 2 to 3 make four pages and three newPage calls.
            if ((copy > 0 || n > first) && !printer.newPage()) {
                painter.end();
                return false;
            }
            draw_page(report, n, painter, page.width(), page.height(), printer.resolution());
        }
    // draw_page puts the earlier page back each time, so the report is moved to the last printed
    // page explicitly.
    report.SetCurrentPage(last);
    return painter.end();
}
