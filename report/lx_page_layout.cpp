/*
 * Turns a report template into pages of placed items, then draws or exports those pages. Paginate
 * flattens the body bands into one long strip through place, place_detail and place_item, sorts
 * the strip by bottom edge, cuts it into pages and adds headers and footers. If body items use
 * scripts, a second pass repeats this with the page limits of the first. compute_totals comes
 * last, since it needs the values on the finished pages. DrawPage and WriteRenderedReport read
 * pages_ as Paginate left it, so it must have run before them.
 */
#include "report/lx_page_layout.h"

#include <algorithm>
#include <map>

#include "platform/com/com_error.h"
#include "platform/xml/document.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_error_box.h"
#include "report/lx_report_section.h"
#include "report/lx_section.h"
#include "report/lx_xml_attributes.h"

// State that one pass shares down the recursive place calls. paginate_pass builds a fresh one, so
// the second pass inherits only the limits handed in.
struct CLxPageLayout::flow_state {
    CLxReportSection* root = nullptr;
    // Flow limits of the pages of an earlier pass: body items then know their page.
    const std::vector<double>* page_limits = nullptr;
    bool flattening = false;  // placing the body, before it is cut into pages
    bool uses_script = false;
};

namespace {

// Types must match as well as contents, so a number 1 followed by a text "1" starts a new group in
// place_detail.
bool same_value(const VARIANT& a, const VARIANT& b)
{
    return a.vt() == b.vt() && a == b;
}

// The first limit at or beyond the item's bottom gives its page. With limits 700 and 1500, a
// bottom of 700 is page 1, 701 is page 2, and 1600 is held at page 2 by the min. An empty list
// would give page 0, so place_item tests for that.
int page_of(const std::vector<double>& limits, double bottom)
{
    const auto it = std::lower_bound(limits.begin(), limits.end(), bottom);
    return static_cast<int>(
               std::min<std::ptrdiff_t>(it - limits.begin(), static_cast<std::ptrdiff_t>(limits.size()) - 1)) +
        1;
}

}  // namespace

// Adds one appearance of an item with the value it has at this moment. Items that are not visible
// are added too, marked hidden: they are not drawn, but compute_totals can still add their values.
void CLxPageLayout::place_item(CLxRect& item, double x, double y, double& lowest, page& out, flow_state& flow)
{
    item.PrepareBeforePlacement();
    CLxPlacedItem placed;
    placed.item = &item;
    placed.rect = item.Rect();
    placed.rect.left += x;
    placed.rect.right += x;
    placed.rect.top += y;
    placed.rect.bottom += y;
    // Headers and footers don't need this, as their page is already current when they are placed.
    // The first pass only notes the script; the second sets the page before PlacedValue is read.
    if (item.UsesScript() && flow.flattening) {
        flow.uses_script = true;
        if (flow.page_limits && !flow.page_limits->empty())
            flow.root->SetCurrentPage(page_of(*flow.page_limits, placed.rect.bottom));
    }
    placed.value = item.PlacedValue();
    placed.hidden = !item.Visible();
    lowest = std::max(lowest, placed.rect.bottom);
    out.push_back(std::move(placed));
}

// Walks the template tree. An invisible band is dropped with all its children, so unlike a hidden
// item it adds nothing to totals. A detail repeats its children per row; other visible bands place
// theirs once.
void CLxPageLayout::place(CLxRect& node, double x, double y, double& lowest, page& out, flow_state& flow)
{
    auto* band = dynamic_cast<CLxSection*>(&node);
    if (!band) {
        place_item(node, x, y, lowest, out, flow);
        return;
    }
    if (!band->Visible())
        return;
    if (auto* detail = dynamic_cast<CLxDetail*>(band)) {
        place_detail(*detail, x, band->FromCurrentPosition() ? lowest : y, lowest, out, flow);
        return;
    }
    const double bx = x + band->Rect().left;
    const double by = band->FromCurrentPosition() ? lowest : y;
    for (const auto& child : band->Children())
        place(*child, bx, by, lowest, out, flow);
}

// Places the children once per row, with group headers and footers where the group value changes.
// Without a manager, a source or a first row it places nothing. Take extents of 10 for the header,
// 20 for the row and 5 for the footer, the header first among the children, and group values A, A,
// B: counted from y, the header lands at 0, rows at 10 and 30, footer at 50, header at 55, row at
// 65 and the last footer at 85.
void CLxPageLayout::place_detail(CLxDetail& detail, double x, double y, double& lowest, page& out, flow_state& flow)
{
    CArcDataSourceManager* manager = flow.root->DataSourceManager();
    if (!manager)
        return;
    std::unique_ptr<ILxDataSource> source = manager->MakeDataSource(detail);
    if (!source)
        return;
    struct source_guard {
        CLxDetail& detail;
        ILxDataSource& source;
        ~source_guard()
        {
            try {
                source.Close();
            } catch (...) {
                // A guard must not throw; a source that was only read loses nothing.
            }
            detail.SetCurrentDataSource(nullptr);
        }
    };
    detail.SetCurrentDataSource(source.get());
    // Declared after source and so destroyed before it, which clears the detail's pointer while
    // the source still exists, also when placing a child throws.
    source_guard guard{detail, *source};

    const double bx = x + detail.Rect().left;
    std::map<const CLxGroupHeader*, VARIANT> last_values;
    auto footer_of = [&](const std::wstring& field) -> CLxGroupFooter* {
        for (const auto& child : detail.Children())
            if (auto* footer = dynamic_cast<CLxGroupFooter*>(child.get());
                footer && same_tag(footer->GroupField(), field))
                return footer;
        return nullptr;
    };
    double cur = y;
    if (source->Reset()) {
        do {
            for (const auto& child : detail.Children()) {
                if (dynamic_cast<CLxGroupFooter*>(child.get()))
                    continue;
                if (auto* header = dynamic_cast<CLxGroupHeader*>(child.get())) {
                    const long column = source->FindColumn(header->GroupField());
                    if (column < 0)
                        throw _com_error(E_FAIL,
                                         L"The group field " + header->GroupField() +
                                             L" is not a column of the detail's data source",
                                         L"Tessaline");
                    const VARIANT value = source->Value(column);
                    VARIANT& last = last_values[header];
                    if (last.vt() != VT_EMPTY && same_value(last, value))
                        continue;
                    // The old group is closed before the new header goes in. A header met for the
                    // first time has no group to close.
                    if (last.vt() != VT_EMPTY)
                        if (CLxGroupFooter* footer = footer_of(header->GroupField())) {
                            place(*footer, bx, cur, lowest, out, flow);
                            cur += footer->Extent();
                        }
                    place(*header, bx, cur, lowest, out, flow);
                    cur += header->Extent();
                    last = value.vt() == VT_EMPTY ? VARIANT(L"") : value;
                    continue;
                }
                place(*child, bx, cur, lowest, out, flow);
            }
            cur += detail.Extent();
        } while (source->Next());
    }
    // No further change of value closes the last groups, so their footers are placed here. Without
    // rows last_values is empty and no footer appears.
    for (const auto& child : detail.Children()) {
        auto* footer = dynamic_cast<CLxGroupFooter*>(child.get());
        if (!footer)
            continue;
        for (const auto& [header, last] : last_values)
            if (same_tag(header->GroupField(), footer->GroupField()) && last.vt() != VT_EMPTY) {
                place(*footer, bx, cur, lowest, out, flow);
                cur += footer->Extent();
                break;
            }
    }
}

// There is no third pass: if known page numbers change the body, the second cut stands. The limits
// are copied because the second pass rebuilds page_limits_ while its flow state points at the list
// it was given.
void CLxPageLayout::Paginate(CLxReportSection& root)
{
    // Sources are made per pass and per row of an enclosing detail; their
    // problems are the same each time.
    lx::repeated_messages_once once;
    pages_.clear();
    if (paginate_pass(root, nullptr)) {
        // Scripts in the body saw no page numbers yet: lay out again with them known.
        const std::vector<double> limits = page_limits_;
        pages_.clear();
        paginate_pass(root, &limits);
    }
    compute_totals(root);
    root.SetCurrentPage(1);
}

bool CLxPageLayout::paginate_pass(CLxReportSection& root, const std::vector<double>* page_limits)
{
    CLxRect* report_header = root.FindChildByTag(L"lx_rpheader");
    CLxRect* report_footer = root.FindChildByTag(L"lx_rpfooter");
    CLxRect* page_header = root.FindChildByTag(L"lx_pgheader");
    CLxRect* page_footer = root.FindChildByTag(L"lx_pgfooter");
    CLxRect* body = root.FindChildByTag(L"lx_page");
    const double x0 = root.Rect().left;

    flow_state flow;
    flow.root = &root;
    flow.page_limits = page_limits;
    if (page_limits)
        root.SetPageCount(static_cast<int>(page_limits->size()));

    const double header_extent = page_header ? page_header->Extent() : 0;
    const double footer_extent = page_footer ? page_footer->Extent() : 0;
    const double report_header_extent = report_header ? report_header->Extent() : 0;
    // Top of the body on page n; the report header takes room on page 1 only. With page height
    // 1000, margins of 50, page header 40, page footer 30 and report header 100, the body runs
    // from 190 to 920 on page 1 and from 90 to 920 on later pages.
    auto body_top = [&](int n) {
        return root.MarginTop() + header_extent + (n == 1 && report_header ? report_header_extent : 0);
    };
    const double body_bottom = root.PageHeight() - footer_extent - root.MarginBottom();
    if (body_bottom - body_top(1) <= 0 || body_bottom - body_top(2) <= 0)
        throw _com_error(E_FAIL, L"The page has no room for the report body between its headers and footers",
                         L"Tessaline");

    // Flatten the body into one endless page, then cut it into pages.
    page flat;
    double lowest = 0;
    flow.flattening = true;
    if (body)
        place(*body, x0, 0, lowest, flat, flow);
    flow.flattening = false;
    // Sorting by bottom lets the cut take items from the front until one crosses the limit. Being
    // stable, it keeps placement order for equal bottoms.
    std::stable_sort(flat.begin(), flat.end(),
                     [](const CLxPlacedItem& a, const CLxPlacedItem& b) { return a.rect.bottom < b.rect.bottom; });
    // Smallest top among item i and those after it: tops 100, 80, 120 give 80, 80, 120. The next
    // page starts there, so that a tall item later in the order is not cut off at its top.
    std::vector<double> min_top_after(flat.size() + 1, 0);
    for (std::size_t i = flat.size(); i-- > 0;)
        min_top_after[i] = i + 1 == flat.size() ? flat[i].rect.top : std::min(flat[i].rect.top, min_top_after[i + 1]);

    page_limits_.clear();
    std::size_t next = 0;
    double start = 0;
    do {
        const int n = static_cast<int>(pages_.size()) + 1;
        const double top = body_top(n);
        // The strip position that falls on the body's bottom edge. With a body from 190 to 920 on
        // page 1 it is 730. An item from 700 to 740 then moves on; if no later top is smaller,
        // page 2 starts at 700 and, with its body top at 90, shows the item from 90 to 130.
        const double limit = start + (body_bottom - top);
        page current;
        // current.empty() takes the first item even past the limit; without it an item too tall
        // for the page would keep the outer loop from ending.
        while (next < flat.size() && (flat[next].rect.bottom <= limit || current.empty())) {
            CLxPlacedItem item = std::move(flat[next]);
            if (item.rect.bottom > limit) {
                // Taller than the body: alone on its page, clipped to the body.
                item.clipped = true;
                item.clip = {x0, top, root.PageWidth(), body_bottom};
            }
            item.rect.top += top - start;
            item.rect.bottom += top - start;
            item.page = n;
            current.push_back(std::move(item));
            ++next;
            if (current.back().clipped)
                break;
        }
        page_limits_.push_back(limit);
        pages_.push_back(std::move(current));
        if (next < flat.size())
            start = std::max(min_top_after[next], start);
    } while (next < flat.size());

    // The report footer goes below the last body item, or on a page of its own.
    std::vector<std::size_t> body_counts;
    for (const auto& p : pages_)
        body_counts.push_back(p.size());
    const double report_footer_extent = report_footer ? report_footer->Extent() : 0;
    if (report_footer && body_counts.back() > 0 &&
        pages_.back()[body_counts.back() - 1].rect.bottom + report_footer_extent > body_bottom) {
        pages_.emplace_back();
        body_counts.push_back(0);
        // Repeating the limit keeps one entry per page, so the second pass gets the right count,
        // while page_of still finds the earlier page for body items.
        page_limits_.push_back(page_limits_.back());
    }

    const int count = static_cast<int>(pages_.size());
    // Count and current page are set before headers and footers are placed, because their values
    // are read at placement.
    root.SetPageCount(count);
    for (int n = 1; n <= count; ++n) {
        root.SetCurrentPage(n);
        page& p = pages_[static_cast<std::size_t>(n) - 1];
        const std::size_t first_added = p.size();
        double lower = 0;
        if (n == 1 && report_header)
            place(*report_header, x0, root.MarginTop(), lower, p, flow);
        if (page_header)
            place(*page_header, x0, root.MarginTop() + (n == 1 ? report_header_extent : 0), lower, p, flow);
        if (page_footer)
            place(*page_footer, x0, root.PageHeight() - footer_extent - root.MarginBottom(), lower, p, flow);
        for (std::size_t i = first_added; i < p.size(); ++i)
            p[i].page = n;
    }
    if (report_footer) {
        page& last = pages_.back();
        const std::size_t body_items = body_counts.back();
        // Indexed by the body count, because page headers and footers now follow the body items in
        // the list.
        const double y = body_items > 0 ? last[body_items - 1].rect.bottom : body_top(count);
        double lower = y;
        const std::size_t before = last.size();
        place(*report_footer, x0, y, lower, last, flow);
        for (std::size_t i = before; i < last.size(); ++i)
            last[i].page = count;
    }
    return flow.uses_script && !page_limits;
}

// Walks pages and items backwards, so a total opens when it is met and then collects the items
// placed before it whose name matches its field. Headers and footers stand after the body items of
// their page, so their totals can cover that body as well. Totals are not added into other totals.
void CLxPageLayout::compute_totals(CLxReportSection& root)
{
    struct active_total {
        CLxPlacedItem* placed;
        const CLxTotalField* total;
        std::unique_ptr<ICalculator::state> state;
        bool open = true;
        int page = 0;
        const CLxRect* reset_target = nullptr;
    };
    std::vector<active_total> actives;
    for (auto p = pages_.rbegin(); p != pages_.rend(); ++p) {
        for (auto it = p->rbegin(); it != p->rend(); ++it) {
            CLxPlacedItem& placed = *it;
            if (const auto* total = dynamic_cast<const CLxTotalField*>(placed.item)) {
                if (!total->Calculator())
                    continue;
                // Each appearance of a total field gets its own state, though they share a
                // calculator. The pointer to placed holds because pages_ does not change here.
                active_total a;
                a.placed = &placed;
                a.total = total;
                a.state = total->Calculator()->MakeState();
                total->Calculator()->Reset(*a.state);
                if (total->ResetType() == 2)
                    a.reset_target = root.FindByName(total->ResetInfo());
                actives.push_back(std::move(a));
                continue;
            }
            for (auto& a : actives) {
                if (!a.open)
                    continue;
                if (a.total->ResetType() == 1) {
                    if (a.page == 0)
                        a.page = placed.page;
                    if (a.page != placed.page) {
                        a.open = false;
                        continue;
                    }
                } else if (a.total->ResetType() == 2 && a.reset_target == placed.item) {
                    a.open = false;
                    continue;
                }
                const std::wstring& name = placed.item->Name();
                if (!name.empty() && name == a.total->TotalFieldName())
                    a.total->Calculator()->Add(*a.state, placed.value);
            }
        }
    }
    for (auto& a : actives)
        a.placed->value = a.total->Calculator()->Result(*a.state);
}

void CLxPageLayout::DrawPage(int n, IGeoScreen& screen)
{
    if (n < 1 || n > static_cast<int>(pages_.size()))
        return;
    // The rectangle as drawn, with offsets applied, so offsets chain from item to item. After an
    // item with its bottom at 120, one with OffsetY 5 and height 20 is drawn from 125 to 145.
    LxRectD previous{};
    for (const auto& placed : pages_[static_cast<std::size_t>(n) - 1]) {
        if (placed.hidden)
            continue;
        CLxRect& item = *placed.item;
        LxRectD r = placed.rect;
        if (item.OffsetY() != 0) {
            const double h = r.height();
            r.top = previous.bottom + item.OffsetY();
            r.bottom = r.top + h;
        }
        if (item.OffsetX() != 0) {
            const double w = r.width();
            r.left = previous.right + item.OffsetX();
            r.right = r.left + w;
        }
        previous = r;
        // The template item is shared by its appearances, so its own rectangle is kept and put
        // back; place_item would otherwise shift an already shifted one at the next layout.
        const LxRectD own = item.Rect();
        item.SetRect(r);
        item.ShowValue(placed.value);
        if (placed.clipped)
            screen.DeviceContext().ClipRect(placed.clip);
        try {
            item.Draw(screen);
        } catch (...) {
            item.SetRect(own);
            if (placed.clipped)
                screen.DeviceContext().EndClip();
            throw;
        }
        if (placed.clipped)
            screen.DeviceContext().EndClip();
        item.SetRect(own);
    }
}

// Writes the visible items with their page rectangles, and a breakpage element after each page,
// the last included. A failure while writing is reported here, and the part written so far is
// returned.
std::unique_ptr<xml::Document> CLxPageLayout::WriteRenderedReport(CLxReportSection& root)
{
    auto document = std::make_unique<xml::Document>();
    try {
        xml::Element report = document->create_element(L"lx_report");
        document->set_document_element(report);
        report = document->document_element();
        utils::xml_set_attribute_double(report, L"pagewidth", root.PageWidth());
        utils::xml_set_attribute_double(report, L"pageheight", root.PageHeight());
        utils::xml_set_attribute_double(report, L"marginleft", root.MarginLeft());
        utils::xml_set_attribute_double(report, L"marginright", root.MarginRight());
        utils::xml_set_attribute_double(report, L"margintop", root.MarginTop());
        utils::xml_set_attribute_double(report, L"marginbottom", root.MarginBottom());
        for (const auto& p : pages_) {
            for (const auto& placed : p) {
                if (placed.hidden)
                    continue;
                CLxRect& item = *placed.item;
                auto element = utils::append_new_child(report, item.Tag());
                const LxRectD own = item.Rect();
                item.SetRect(placed.rect);
                item.ShowValue(placed.value);
                item.SaveRendered(element);
                item.SetRect(own);
            }
            utils::append_new_child(report, L"breakpage");
        }
    } catch (...) {
        lx::show_current_exception();
    }
    return document;
}
