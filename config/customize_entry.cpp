/*
 * Finds the dialog's entry function by name at run time and calls it, so the library is needed
 * only once the dialog is wanted.
 */
#include "config/customize_entry.h"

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
    using entry = decltype(&velkor_run_customize_dialog);
    void* found = nullptr;
    try {
        // Only the lookup is inside the try: exceptions from the running dialog pass through
        // without the load message.
        found = win::our_library_entry(dialog_library, entry_name);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("The Customize dialog cannot be loaded: " + std::string(error.what()));
    }
    return reinterpret_cast<entry>(found)(offered);
}

}  // namespace velkor::config
