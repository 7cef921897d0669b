#pragma once
// What receives the clicks, cursor wishes and repaint requests of a
// callout's HTML body: the callout tool. Not reference counted; whoever sets
// it clears it before it goes.
#include <string>

namespace velkor {

class CElementHTMLite;

// Cursor types a body asks for: 0 arrow … 13 hand.
inline constexpr int html_cursor_arrow = 0;
inline constexpr int html_cursor_hand = 13;

class ILinkHandler {
public:
    virtual bool on_link(const std::wstring& href, CElementHTMLite* host) = 0;
    virtual bool on_hover(int cursor_type) = 0;
    virtual void on_refresh() = 0;

protected:
    ~ILinkHandler() = default;
};

}  // namespace velkor
