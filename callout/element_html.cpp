/*
 * Joins one callout's HTML body to its link handler. LoadHtml first cuts the text to the layout's
 * limits and then hands it to the drawing library's document, which does the layout, measuring and
 * painting. Mouse events are turned into link lookups in that document and reported to the
 * handler, if one is set.
 */
#include "callout/element_html.h"

#include "callout/callout_service.h"
#include "callout/content_builder.h"
#include "callout/html_bound.h"
#include "core/resource_text.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The mark shown where a body was cut, saying which limit it met.
std::wstring cut_mark(HtmlCut cut, const HtmlLimits& limits)
{
    std::wstring reason;
    switch (cut) {
    case HtmlCut::length: reason = format_string_1(res::str::callout_cut_length, std::to_wstring(limits.length)); break;
    case HtmlCut::depth: reason = format_string_1(res::str::callout_cut_depth, std::to_wstring(limits.depth)); break;
    case HtmlCut::table_depth:
        reason = format_string_1(res::str::callout_cut_table_depth, std::to_wstring(limits.table_depth));
        break;
    case HtmlCut::elements:
        reason = format_string_1(res::str::callout_cut_elements, std::to_wstring(limits.elements));
        break;
    case HtmlCut::none: return {};
    }
    // The mark is inserted into the body as HTML, so the message is escaped here and only the span
    // and the break act as markup.
    return L"<br><span style=\"color:#a00000\">" + html_escaped(format_string_1(res::str::callout_text_cut, reason)) +
        L"</span>";
}

}  // namespace

// The document is given resources_ and refused_ by reference. Both are declared before document_,
// so they are built before it and destroyed after it.
CElementHTMLite::CElementHTMLite() : document_(callout_drawing().new_body(resources_, refused_, LoadInternalPicture)) {}

CElementHTMLite::~CElementHTMLite() = default;

bool CElementHTMLite::LoadHtml(const std::wstring& text)
{
    const HtmlLimits limits;
    const BoundedHtml bounded = bound_html(text, limits, [&limits](HtmlCut cut) { return cut_mark(cut, limits); });
    document_->set_html(bounded.text);
    cut_ = bounded.cut != HtmlCut::none;
    loaded_ = true;
    return true;
}

void CElementHTMLite::Layout(int width, int height)
{
    document_->layout(width, height);
}

QSize CElementHTMLite::MeasureContent()
{
    return document_->measure_content();
}

void CElementHTMLite::Render(QPainter& painter, const QRect& rect) const
{
    document_->render(painter, rect);
}

std::wstring CElementHTMLite::link_at(int x, int y) const
{
    return document_->link_at(x, y);
}

bool CElementHTMLite::ProcessMouseEvent(int command, int x, int y, int buttons)
{
    const std::wstring link = link_at(x, y);
    // A move reports the arrow as well as the hand, so the cursor changes back when the pointer
    // leaves a link.
    if (command == html_mouse_move) {
        if (listener_)
            listener_->on_hover(link.empty() ? html_cursor_arrow : html_cursor_hand);
        return !link.empty();
    }
    if (link.empty())
        return false;
    // The link opens on release of the main button. A press, or a release of another button, still
    // returns true over a link but opens nothing.
    if (command == html_mouse_up && (buttons & html_main_button) && listener_)
        listener_->on_link(link, this);
    return true;
}

void CElementHTMLite::hide_first_image(const std::wstring& source)
{
    document_->hide_first_image(source);
}

std::wstring CElementHTMLite::plain_text() const
{
    return document_->plain_text();
}

}  // namespace velkor
