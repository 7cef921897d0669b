#include "config/customize_entry.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "platform/win/module.h"

namespace velkor::config {
namespace {

constexpr const char* dialog_library = "libvelkor_config_option_tree.so";
constexpr const char* entry_name = "velkor_run_customize_dialog";

}  // namespace

int run_customize_dialog(bool (*offered)(unsigned help_id))
{
    using entry = int (*)(bool (*)(unsigned));
    void* found = ::dlsym(RTLD_DEFAULT, entry_name);
    if (!found) {
        const auto path = win::module_folder(reinterpret_cast<const void*>(&run_customize_dialog)) / dialog_library;
        // Kept loaded: it holds windows state until the process ends.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        if (!handle)
            throw std::runtime_error("The Customize dialog cannot be loaded: " + std::string(::dlerror()));
        found = ::dlsym(handle, entry_name);
        if (!found)
            throw std::runtime_error("The Customize dialog's library has no entry " + std::string(entry_name));
    }
    return reinterpret_cast<entry>(found)(offered);
}

}  // namespace velkor::config
