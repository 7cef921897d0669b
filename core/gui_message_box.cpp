#include "core/gui_message_box.h"

#include <mutex>

#include "platform/ui/message_box_entry.h"
#include "platform/win/module.h"

namespace velkor {
namespace {

// Loaded once and never closed: the library keeps Qt's state, which lives
// until the program ends.
ui::message_box_entry message_box_entry()
{
    static std::mutex mutex;
    static win::shared_library library;
    std::lock_guard lock(mutex);
    if (!library.is_loaded())
        library = win::shared_library(win::module_folder(reinterpret_cast<const void*>(&gui_message_box)) /
                                      VELKOR_UI_LIBRARY);
    return library.function<ui::message_box_entry>(ui::message_box_entry_name);
}

}  // namespace

int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    return message_box_entry()(text, caption, style);
}

}  // namespace velkor
