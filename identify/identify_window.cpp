/*
 * Loads the windows library at run time, looks up its C entry and wraps the window that entry
 * returns in a unique_ptr, so the caller owns it.
 */
#include "identify/identify_window.h"

#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/text_conversions.h"
#include "platform/win/module.h"

namespace velkor {
namespace {

constexpr const char* window_library = "libvelkor_identify_window_ui.so";
constexpr const char* entry_name = "velkor_create_identify_window";

}  // namespace

std::unique_ptr<IdentifyWindow> create_identify_window(IApplication* application)
{
    using entry = decltype(&velkor_create_identify_window);
    void* found = nullptr;
    try {
        found = win::our_library_entry(window_library, entry_name);
    } catch (const std::runtime_error& error) {
        // Callers are promised velkor::exception, so the loader's runtime_error is turned into one
        // that keeps its text.
        throw exception(L"The Identify Pro window cannot be loaded: " + utils::to_wide(error.what()));
    }
    return std::unique_ptr<IdentifyWindow>(reinterpret_cast<entry>(found)(application));
}

}  // namespace velkor
