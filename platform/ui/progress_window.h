#pragma once
// Progress windows seen without Qt: a modeless window with a title, a
// message line, a bar, an animation and Cancel, and for two-level progress
// a second bar with its own message for the total. Made by the windows
// library (velkor_ui_create_progress_window); controls carry ids for the
// driver: message 1001, bar 1002, total message 1003, total bar 1004,
// animation 1005, Cancel 2.
#include <string>

namespace ui {

inline constexpr int progress_message_id = 1001;
inline constexpr int progress_bar_id = 1002;
inline constexpr int progress_total_message_id = 1003;
inline constexpr int progress_total_bar_id = 1004;
inline constexpr int progress_animation_id = 1005;

class progress_window {
public:
    virtual ~progress_window() = default;
    virtual void set_title(const std::wstring& title) = 0;
    virtual void set_message(const std::wstring& text) = 0;
    virtual void set_range(int lowest, int highest) = 0;
    virtual void set_position(int position) = 0;
    // 0 to 4; others select the default animation.
    virtual void set_animation(unsigned type) = 0;
    virtual void set_total_message(const std::wstring& text) = 0;
    virtual void set_total_range(int lowest, int highest) = 0;
    virtual void set_total_position(int position) = 0;
    // True once the user pressed Cancel (or closed the window).
    virtual bool cancelled() const = 0;
    virtual void* native_widget() = 0;
};

}  // namespace ui

// A shown progress window, or null when there is no GUI on this thread
// (then progress is only counted). Owned by the caller.
extern "C" ui::progress_window* velkor_ui_create_progress_window(bool two_level);

namespace ui {
using create_progress_window_entry = progress_window* (*)(bool);
inline constexpr const char* create_progress_window_entry_name = "velkor_ui_create_progress_window";
}  // namespace ui
