#include "identify/identify_window.h"

#include <dlfcn.h>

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
    using entry = IdentifyWindow* (*)(IApplication*);
    void* found = ::dlsym(RTLD_DEFAULT, entry_name);
    if (!found) {
        const auto path =
            win::module_folder(reinterpret_cast<const void*>(&create_identify_window)) / window_library;
        // Kept loaded: its windows may outlive any one caller.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        if (!handle)
            throw exception(L"The Identify Pro window cannot be loaded: " + utils::to_wide(::dlerror()));
        found = ::dlsym(handle, entry_name);
        if (!found)
            throw exception(L"The Identify Pro window's library has no entry " + utils::to_wide(entry_name));
    }
    return std::unique_ptr<IdentifyWindow>(reinterpret_cast<entry>(found)(application));
}

}  // namespace velkor
