/*
 * Shows a file dialog that lives in a separate shared library, loaded on first use. The request is
 * copied into the library's own type and passed through a function pointer that is looked up once
 * and cached under a lock.
 */
#include "core/catalog_file_dialog.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

#include "platform/catalog/file_dialog.h"
#include "platform/win/module.h"

namespace velkor {
namespace {

using choose_file_entry = std::optional<std::wstring> (*)(const catalog::file_dialog_request&, QWidget*);

choose_file_entry entry()
{
    static std::mutex mutex;
    static choose_file_entry found = nullptr;
    const std::lock_guard lock(mutex);
    // Stays null after a failure, so the next call tries the load again.
    if (found)
        return found;
    const auto path = win::module_folder(reinterpret_cast<const void*>(&catalog_choose_file)) / "libvelkor_platform_catalog.so";
    // Kept loaded: the windows it makes live in Qt's state.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        throw std::runtime_error("The catalog library cannot be loaded: " + std::string(::dlerror()));
    // The mangled name encodes the parameter types, and dlsym cannot check them against the cast,
    // so choose_file_entry and this string must change together.
    found = reinterpret_cast<choose_file_entry>(::dlsym(handle, "_ZN7catalog11choose_fileB5cxx11ERKNS_19file_dialog_requestEP7QWidget"));
    if (!found)
        throw std::runtime_error("The catalog library lacks its file dialog.");
    return found;
}

}  // namespace

std::optional<std::wstring> catalog_choose_file(const file_request& request)
{
    catalog::file_dialog_request wanted;
    wanted.save = request.save;
    wanted.title = request.title;
    wanted.filter = request.filter;
    wanted.default_suffix = request.default_suffix;
    wanted.start = request.start;
    return entry()(wanted, nullptr);
}

}  // namespace velkor
