#pragma once
// A split button seen without Qt: a left part that runs a command and a
// narrow right part with an arrow that drops a menu down. It asks its owner
// through callbacks; it paints the owner's enabled and checked states.
// Made by the windows library (velkor_ui_create_split_button).
#include <functional>
#include <string>

namespace ui {

struct split_button_callbacks {
    std::function<bool()> enabled;
    std::function<bool()> checked;
    // The left part was pressed while enabled.
    std::function<void()> click;
    // The arrow was pressed; the button shows pressed until this returns.
    std::function<void()> drop_down;
};

class split_button {
public:
    virtual ~split_button() = default;
    virtual void set_text(const std::wstring& text) = 0;
    virtual void set_tooltip(const std::wstring& text) = 0;
    virtual void repaint() = 0;
    // The screen point below the arrow where a drop-down menu goes.
    virtual void drop_down_point(int& x, int& y) const = 0;
    virtual void* native_widget() = 0;
};

}  // namespace ui

// A new button (owned by the caller), or null without a GUI.
extern "C" ui::split_button* velkor_ui_create_split_button(ui::split_button_callbacks callbacks);

namespace ui {
using create_split_button_entry = split_button* (*)(split_button_callbacks);
inline constexpr const char* create_split_button_entry_name = "velkor_ui_create_split_button";
}  // namespace ui
