/*
 * Keeps the zoom and moves the current page for the report viewer, and decides which commands may
 * run. The page number itself lives in the report, so moves made elsewhere show up here too; only
 * the zoom mode, factor and ticked command are stored. Without a report the page functions give 0
 * and moves do nothing.
 */
#include "report/report_view_state.h"

#include <algorithm>

#include "report/lx_report_section.h"
#include "report/lx_resources.h"
#include "report/report_view_commands.h"

namespace lx {

void report_view_state::report_opened()
{
    mode_ = zoom_mode::page_width;
    factor_ = 1.0;
    zoom_command_ = view_command::page_width;
    // A delta this large is meant to be cut off by the clamp: from page 7 it gives -99993, which
    // becomes page 1.
    move_page(-100000);
}

int report_view_state::current_page() const
{
    return report_ ? report_->CurrentPage() : 0;
}

int report_view_state::page_count() const
{
    return report_ ? report_->PageCount() : 0;
}

void report_view_state::move_page(int delta)
{
    if (!report_)
        return;
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow; a
    // report with no pages therefore gets page 1.
    const int page = std::clamp(report_->CurrentPage() + delta, 1, std::max(1, report_->PageCount()));
    report_->SetCurrentPage(page);
}

bool report_view_state::enabled(int command) const
{
    using namespace view_command;
    switch (command) {
    case first_page:
    // One test serves both ends: the first-page command is off on page 1, the last-page command on
    // the last page.
    case last_page: return report_ && current_page() != (command == first_page ? 1 : page_count());
    case previous_page: return report_ && current_page() > 1;
    case next_page: return report_ && current_page() < page_count();
    case page_width:
    case whole_page:
    case zoom_400:
    case zoom_300:
    case zoom_200:
    case zoom_100:
    case zoom_50:
    case zoom_25:
    case close: return true;
    // Whatever is not listed, such as printing or Zoom In, needs just a report.
    default: return report_ != nullptr;
    }
}

void report_view_state::zoom(int command)
{
    using namespace view_command;
    struct row {
        int command;
        zoom_mode mode;
        double factor;
    };
    static constexpr row table[] = {
        {page_width, zoom_mode::page_width, 1.0}, {whole_page, zoom_mode::whole_page, 1.0},
        {zoom_400, zoom_mode::factor, 4.0},       {zoom_300, zoom_mode::factor, 3.0},
        {zoom_200, zoom_mode::factor, 2.0},       {zoom_100, zoom_mode::factor, 1.0},
        {zoom_50, zoom_mode::factor, 0.5},        {zoom_25, zoom_mode::factor, 0.25},
    };
    if (command == zoom_in || command == zoom_out) {
        // Steps from the stored factor: 2.0 goes to 3.0. The page modes store 1.0, so a step from
        // them starts at 100%.
        factor_ = command == zoom_in ? factor_ * 1.5 : factor_ / 1.5;
        mode_ = zoom_mode::factor;
        zoom_command_ = 0;
        return;
    }
    // A command that is not in the table leaves the zoom unchanged.
    for (const row& r : table)
        if (r.command == command) {
            mode_ = r.mode;
            factor_ = r.factor;
            zoom_command_ = command;
        }
}

std::wstring report_view_state::pane_text(unsigned pane) const
{
    std::wstring text = load_string(pane);
    // Keeps the label before the '#'; without one, find returns npos and the whole text stays.
    text = text.substr(0, text.find(L'#'));
    switch (pane) {
    case view_command::current_page_pane: return text + std::to_wstring(current_page());
    case view_command::page_count_pane: return text + std::to_wstring(page_count());
    // The cast cuts off decimals: one Zoom Out from 1.0 gives 0.667 and shows 66%.
    default: return text + std::to_wstring(static_cast<int>(factor_ * 100)) + L"%";
    }
}

}  // namespace lx
