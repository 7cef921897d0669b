#include "platform/ui/classes/gui_entry.h"

#include <stdexcept>
#include <string>

#include "platform/desktop/desktop_entries.h"
#include "platform/win/module.h"

namespace ui {
namespace {

constexpr const char* windows_library = "libvelkor_platform_ui.so";

// Windows need a widgets application; without one nothing would be shown
// anyway, so the windows library is not loaded for it.
bool has_window_application()
{
    if (!desktop::qt_in_process())
        return false;
    try {
        return desktop::services().widgets_application_running();
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

const velkor_ui_entries& gui_entries()
{
    try {
        // A failed load is tried again at the next call.
        static const velkor_ui_entries& table =
            win::our_library_table<velkor_ui_entries>(windows_library, velkor_ui_entries_name);
        return table;
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("The windows library cannot be loaded: ") + error.what());
    }
}

do_modal_entry find_do_modal_entry()
{
    return gui_entries().do_modal;
}

create_dialog_entry find_create_dialog_entry()
{
    return gui_entries().create_dialog;
}

int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    return gui_entries().message_box(text, caption, style);
}

std::unique_ptr<progress_window> create_progress_window(bool two_level)
{
    if (!has_window_application())
        return nullptr;
    try {
        return std::unique_ptr<progress_window>(gui_entries().create_progress_window(two_level));
    } catch (const std::exception&) {
        // Without the windows library progress is only counted.
        return nullptr;
    }
}

std::unique_ptr<split_button> create_split_button(split_button_callbacks callbacks)
{
    if (!has_window_application())
        return nullptr;
    try {
        return std::unique_ptr<split_button>(gui_entries().create_split_button(std::move(callbacks)));
    } catch (const std::exception&) {
        // The caller shows a plain button instead.
        return nullptr;
    }
}

std::unique_ptr<balloon_tip> create_balloon_tip()
{
    if (!has_window_application())
        return nullptr;
    try {
        return std::unique_ptr<balloon_tip>(gui_entries().create_balloon_tip());
    } catch (const std::exception&) {
        // The caller shows no tip.
        return nullptr;
    }
}

bool gui_show_help(const std::wstring& help_page, unsigned topic, bool popup)
{
    return gui_entries().show_help(help_page, topic, popup);
}

}  // namespace ui
