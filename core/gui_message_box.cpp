#include "core/gui_message_box.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/ui/message_box_entry.h"
#include "platform/win/module.h"

namespace velkor {
namespace {

ui::message_box_entry load_message_box_entry()
{
    const auto path = win::module_folder(reinterpret_cast<const void*>(&gui_message_box)) / VELKOR_UI_LIBRARY;
    const win::shared_library library(path);
    // Never unmapped, not even at exit: the library holds Qt's GUI state,
    // which is torn down after this library's own statics.
    ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return library.function<ui::message_box_entry>(ui::message_box_entry_name);
}

}  // namespace

int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    static std::mutex mutex;
    static ui::message_box_entry entry = nullptr;
    {
        std::lock_guard lock(mutex);
        if (!entry)
            entry = load_message_box_entry();
    }
    return entry(text, caption, style);
}

}  // namespace velkor
