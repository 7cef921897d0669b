/*
 * Finds a function by name, loading the library from this module's own folder only when the
 * process does not have the entry yet.
 */
#include "core/library_entry.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/win/module.h"

namespace velkor {

void* library_entry(const char* library, const char* entry)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (void* found = ::dlsym(RTLD_DEFAULT, entry))
        return found;
    const auto path = win::module_folder(reinterpret_cast<const void*>(&library_entry)) / library;
    // RTLD_GLOBAL lets the next call find the entry in the first lookup, and RTLD_NODELETE keeps
    // the returned address valid.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        throw std::runtime_error(std::string(library) + " cannot be loaded: " + ::dlerror());
    void* found = ::dlsym(handle, entry);
    if (!found)
        throw std::runtime_error(std::string(library) + " has no entry " + entry);
    return found;
}

}  // namespace velkor
