#include "core_ui/gui_message_box.h"

#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "core/text_conversions.h"
#include "platform/ui/gui_entries.h"
#include "platform/ui/message_box_style.h"
#include "platform/win/module.h"

namespace velkor {
namespace {

// Null when the library or its entry cannot be had; the reason goes to
// standard error.
ui::message_box_entry load_message_box_entry(const std::filesystem::path& path)
{
    try {
        // Never unmapped, not even at exit: the library holds Qt's GUI
        // state, which is torn down after this library's own statics.
        const win::shared_library library(path, {.keep_mapped = true});
        const velkor_ui_entries* entries =
            library.function<decltype(&velkor_ui_entries_table)>(velkor_ui_entries_name)();
        return entries ? entries->message_box : nullptr;
    } catch (const std::exception& error) {
        std::cerr << "No message boxes: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "No message boxes: the GUI library cannot be loaded" << std::endl;
    }
    return nullptr;
}

int show(ui::message_box_entry entry, const std::wstring& text, const std::wstring& caption, unsigned style)
{
    if (entry) {
        try {
            return entry(text, caption, style);
        } catch (const std::runtime_error&) {
            // A box the window library cannot show goes to stderr below.
        }
    }
    std::cerr << utils::to_utf8(caption) << ": " << utils::to_utf8(text) << std::endl;
    return ui::unattended_answer(style);
}

}  // namespace

int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    static std::mutex mutex;
    static std::optional<ui::message_box_entry> entry;
    {
        std::lock_guard lock(mutex);
        if (!entry) {
            std::filesystem::path library;
            try {
                library = win::module_folder(reinterpret_cast<const void*>(&gui_message_box)) / VELKOR_UI_LIBRARY;
            } catch (const std::runtime_error&) {
                // Without our own folder there is no window library; boxes go to stderr.
            }
            entry = library.empty() ? nullptr : load_message_box_entry(library);
        }
    }
    return show(*entry, text, caption, style);
}

int gui_message_box_from(const std::filesystem::path& library, const std::wstring& text, const std::wstring& caption,
                         unsigned style)
{
    return show(load_message_box_entry(library), text, caption, style);
}

}  // namespace velkor
