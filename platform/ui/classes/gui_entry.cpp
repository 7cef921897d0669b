#include "platform/ui/classes/gui_entry.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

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

}  // namespace ui
