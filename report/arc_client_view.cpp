/*
 * Paints one report page as a cached picture that scrolling only shifts. The zoom mode and pane
 * size give a resolution, from which the pixel size of the paper, the scroll ranges and the
 * rendered picture all follow. refresh() drops the cached picture, recomputes the scroll ranges
 * and asks for a repaint, and the next paint renders the page again.
 */
#include "report/arc_client_view.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "report/lx_report_section.h"
#include "report/report_output.h"
#include "report/report_view_state.h"

namespace {

// Paper without a report, in points.
constexpr double empty_width = 606, empty_height = 891;
// The gap around the paper, in pixels.
constexpr int gap = 5;
// The resolution at zoom factor 1, where the empty paper is 606 / 72 * 96 = 808 pixels wide.
constexpr double screen_dpi = 96;

}  // namespace

CArcClientView::CArcClientView(lx::report_view_state& state, QWidget* parent)
    : QAbstractScrollArea(parent), state_(state)
{
    setObjectName(QStringLiteral("CArcClientView"));
    setFrameShape(QFrame::StyledPanel);
    viewport()->setAutoFillBackground(true);
    QPalette workspace = viewport()->palette();
    workspace.setColor(QPalette::Window, palette().color(QPalette::Dark));
    viewport()->setPalette(workspace);
}

// The fitting modes solve for the resolution at which the page fills the viewport less the gaps. A
// 606-point page in a viewport 818 pixels wide has 808 left, so 808 * 72 / 606 = 96. The floor of
// 1 keeps the result positive when the pane is smaller than its gaps.
double CArcClientView::dots_per_inch() const
{
    CLxReportSection* report = state_.report();
    const double width = report ? page_width_points(*report) : empty_width;
    const double height = report ? page_height_points(*report) : empty_height;
    const QSize area = viewport()->size() - QSize(2 * gap, 2 * gap);
    switch (state_.mode()) {
    case lx::zoom_mode::page_width: return std::max(1.0, area.width() * 72.0 / width);
    case lx::zoom_mode::whole_page:
        // The smaller of the two resolutions lets both width and height fit.
        return std::max(1.0, std::min(area.width() * 72.0 / width, area.height() * 72.0 / height));
    default: return screen_dpi * state_.factor();
    }
}

QSize CArcClientView::page_pixels() const
{
    CLxReportSection* report = state_.report();
    const double width = report ? page_width_points(*report) : empty_width;
    const double height = report ? page_height_points(*report) : empty_height;
    const double dpi = dots_per_inch();
    return {static_cast<int>(std::lround(width / 72 * dpi)), static_cast<int>(std::lround(height / 72 * dpi))};
}

void CArcClientView::refresh()
{
    // A new layout can change the picture while page number and resolution stay the same, so the
    // cache must be dropped here.
    drawn_page_ = -1;
    update_scroll_bars();
    viewport()->update();
}

void CArcClientView::update_scroll_bars()
{
    // The gaps count as part of the scrolled area, so the paper's far edge can be reached with its
    // margin. A page smaller than the pane gets the range 0 to 0.
    const QSize page = page_pixels() + QSize(2 * gap, 2 * gap);
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - area.width()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width() - 10));
    horizontalScrollBar()->setSingleStep(std::max(1, area.width() / 20));
    verticalScrollBar()->setRange(0, std::max(0, page.height() - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, area.height() - 10));
    verticalScrollBar()->setSingleStep(std::max(1, area.height() / 20));
}

void CArcClientView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In the fitting modes the resolution depends on the viewport, so a resize changes the page
    // size too.
    refresh();
}

void CArcClientView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // A scroll value of 30 puts the paper's corner at 5 - 30 = -25.
    const QPoint origin(gap - horizontalScrollBar()->value(), gap - verticalScrollBar()->value());
    const QRect paper(origin, page_pixels());
    painter.fillRect(paper, Qt::white);
    CLxReportSection* report = state_.report();
    const double dpi = dots_per_inch();
    if (report && report->PageCount() > 0) {
        // One picture per page and zoom; scrolling only moves it.
        if (drawn_page_ != report->CurrentPage() || drawn_dpi_ != dpi) {
            page_ = render_report_page(*report, report->CurrentPage(), dpi);
            drawn_page_ = report->CurrentPage();
            drawn_dpi_ = dpi;
        }
        painter.drawImage(paper.topLeft(), page_);
    }
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it is
    // shrunk to keep the frame on the paper.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
}
