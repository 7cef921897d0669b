#include "callout/element_html.h"

namespace velkor {

CElementHTMLite::CElementHTMLite() : document_(callout_drawing().new_body(resources_, refused_)) {}

CElementHTMLite::~CElementHTMLite() = default;

bool CElementHTMLite::LoadHtml(const std::wstring& text)
{
    document_->set_html(text);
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
    if (command == html_mouse_move) {
        if (listener_)
            listener_->on_hover(link.empty() ? html_cursor_arrow : html_cursor_hand);
        return !link.empty();
    }
    if (link.empty())
        return false;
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
