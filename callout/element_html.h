#pragma once
// The HTML body of one callout: a rich-text document laid out and painted by
// Qt through the callout drawing library. It runs no scripts and fetches
// nothing: only the pin and close pictures ("res:") and the pictures the
// callout carries resolve; every other address shows as a missing picture. A click on a link goes to the link
// handler, which decides what opening it means.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QSize>

#include "callout/callout_drawing.h"
#include "callout/ilink_handler.h"

namespace velkor {

// Mouse commands and the main button as the body takes them.
inline constexpr int html_mouse_move = 2;
inline constexpr int html_mouse_up = 3;
inline constexpr int html_mouse_down = 4;
inline constexpr int html_main_button = 1;

class CElementHTMLite {
public:
    CElementHTMLite();
    ~CElementHTMLite();
    CElementHTMLite(const CElementHTMLite&) = delete;
    CElementHTMLite& operator=(const CElementHTMLite&) = delete;

    // Loads synchronously; false for text the engine cannot take. Text past
    // the layout's limits is cut, with a mark where it was cut.
    bool LoadHtml(const std::wstring& text);
    bool has_document() const { return loaded_; }
    // Whether the loaded text was cut.
    bool cut() const { return cut_; }
    void Layout(int width, int height);
    // The content's own size in pixels.
    QSize MeasureContent();
    // Paints the laid-out document into the rectangle, clipped to it.
    void Render(QPainter& painter, const QRect& rect) const;
    // A mouse event at document coordinates; true when it met a link (a
    // press or release there is the link's, not a drag).
    bool ProcessMouseEvent(int command, int x, int y, int buttons);
    // Shrinks the first picture of that address to nothing (the pin once a
    // callout is placed).
    void hide_first_image(const std::wstring& source);

    void set_link_handler(ILinkHandler* handler) { listener_ = handler; }
    ILinkHandler* link_handler() const { return listener_; }

    // Pictures the callout carries, by address; saved with the element.
    HtmlResources& resources() { return resources_; }
    const HtmlResources& resources() const { return resources_; }
    // The laid-out document, for painting.
    const HtmlBody& document() const { return *document_; }

    // What the reader sees, and the addresses the body asked for and was
    // refused.
    std::wstring plain_text() const;
    const std::vector<std::wstring>& refused_addresses() const { return refused_; }
    // The link under a document point; empty for none.
    std::wstring link_at(int x, int y) const;

private:
    HtmlResources resources_;
    std::vector<std::wstring> refused_;
    std::unique_ptr<HtmlBody> document_;
    ILinkHandler* listener_ = nullptr;
    bool loaded_ = false;
    bool cut_ = false;
};

}  // namespace velkor
