#include "platform/ui/classes/gui_entry.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/ui/help_viewer.h"
#include "platform/ui/message_box_entry.h"
#include "platform/win/module.h"

namespace ui {
namespace {

constexpr const char* windows_library = "libvelkor_platform_ui.so";

void* find_entry(const char* name)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (void* entry = ::dlsym(RTLD_DEFAULT, name))
        return entry;
    const auto path = win::module_folder(reinterpret_cast<const void*>(&find_entry)) / windows_library;
    // Never unloaded: the library holds Qt's GUI state until the process ends.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        throw std::runtime_error("The windows library cannot be loaded: " + std::string(::dlerror()));
    void* entry = ::dlsym(handle, name);
    if (!entry)
        throw std::runtime_error(std::string("The windows library has no entry ") + name);
    return entry;
}

}  // namespace

void* find_gui_entry(const char* name)
{
    return find_entry(name);
}

do_modal_entry find_do_modal_entry()
{
    return reinterpret_cast<do_modal_entry>(find_entry(do_modal_entry_name));
}

create_dialog_entry find_create_dialog_entry()
{
    return reinterpret_cast<create_dialog_entry>(find_entry(create_dialog_entry_name));
}

int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    return reinterpret_cast<message_box_entry>(find_entry(message_box_entry_name))(text, caption, style);
}

std::unique_ptr<progress_window> create_progress_window(bool two_level)
{
    // Without a GUI nothing is shown anyway: do not load the windows library for it.
    if (!::dlsym(RTLD_DEFAULT, create_progress_window_entry_name) && !::dlsym(RTLD_DEFAULT, "_ZN12QApplication4execEv"))
        return nullptr;
    try {
        const auto create = reinterpret_cast<create_progress_window_entry>(find_entry(create_progress_window_entry_name));
        return std::unique_ptr<progress_window>(create(two_level));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<split_button> create_split_button(split_button_callbacks callbacks)
{
    if (!::dlsym(RTLD_DEFAULT, create_split_button_entry_name) && !::dlsym(RTLD_DEFAULT, "_ZN12QApplication4execEv"))
        return nullptr;
    try {
        const auto create = reinterpret_cast<create_split_button_entry>(find_entry(create_split_button_entry_name));
        return std::unique_ptr<split_button>(create(std::move(callbacks)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<balloon_tip> create_balloon_tip()
{
    if (!::dlsym(RTLD_DEFAULT, create_balloon_tip_entry_name) && !::dlsym(RTLD_DEFAULT, "_ZN12QApplication4execEv"))
        return nullptr;
    try {
        const auto create = reinterpret_cast<create_balloon_tip_entry>(find_entry(create_balloon_tip_entry_name));
        return std::unique_ptr<balloon_tip>(create());
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool gui_show_help(const std::wstring& help_page, unsigned topic, bool popup)
{
    return reinterpret_cast<show_help_entry>(find_entry(show_help_entry_name))(help_page, topic, popup);
}

}  // namespace ui
