#include "platform/win/module.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <mutex>
#include <string_view>

#include <stdexcept>
#include <utility>

namespace win {

namespace {

std::string loader_error()
{
    const char* text = ::dlerror();
    return text ? text : "unknown loader error";
}

}  // namespace

namespace {

// The loader's name of the module that holds `address`; null when none does.
const char* loaded_module_name(const void* address)
{
#ifdef VELKOR_HAVE_DL_FIND_OBJECT
    // The loader's table of mapped ranges answers directly; dladdr would also
    // walk the module's whole symbol table for the nearest symbol.
    dl_find_object found{};
    if (::_dl_find_object(const_cast<void*>(address), &found) != 0 || !found.dlfo_link_map)
        return nullptr;
    return found.dlfo_link_map->l_name;
#else
    Dl_info found{};
    if (!::dladdr(address, &found))
        return nullptr;
    return found.dli_fname;
#endif
}

}  // namespace

std::filesystem::path module_path(const void* address_in_module)
{
    const char* loaded_name = address_in_module ? loaded_module_name(address_in_module) : nullptr;
    if (!loaded_name)
        throw std::runtime_error("no loaded module holds the given address");
    // The main program is reported by the name it was started with, or by
    // none, which means nothing once the current folder has changed.
    const std::string_view name = loaded_name;
    if (name.empty() || name == program_invocation_name) {
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
            return self;
    }
    return std::filesystem::absolute(name).lexically_normal();
}

std::filesystem::path module_folder(const void* address_in_module)
{
    return module_path(address_in_module).parent_path();
}

shared_library::shared_library(const std::filesystem::path& path, load_options options) : path_(path)
{
    ::dlerror();
    // By default functions bind on their first call, as in the libraries a
    // program starts with: binding all at once would look up every function
    // of the library and of each library it brings, most of which a run
    // never calls.
    int flags = options.bind_now ? RTLD_NOW : RTLD_LAZY;
    flags |= options.share_symbols ? RTLD_GLOBAL : RTLD_LOCAL;
    if (options.keep_mapped)
        flags |= RTLD_NODELETE;
    handle_ = ::dlopen(path.c_str(), flags);
    if (!handle_)
        throw std::runtime_error("cannot load library '" + path.string() + "': " + loader_error());
}

shared_library::~shared_library()
{
    close();
}

shared_library::shared_library(shared_library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_))
{
}

shared_library& shared_library::operator=(shared_library&& other) noexcept
{
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void* shared_library::find_symbol(const char* name) const
{
    return handle_symbol(handle_, name);
}

void* shared_library::symbol(const char* name) const
{
    if (!handle_)
        throw std::runtime_error(std::string("no library loaded to look up '") + (name ? name : "") + "'");
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (!address)
        throw std::runtime_error("library '" + path_.string() + "' has no symbol '" + name + "': " + loader_error());
    return address;
}

void shared_library::close() noexcept
{
    if (handle_)
        ::dlclose(handle_);
    handle_ = nullptr;
}

void* handle_symbol(void* handle, const char* name)
{
    if (!handle || !name)
        return nullptr;
    return ::dlsym(handle, name);
}

void* process_symbol(const char* name)
{
    return name ? ::dlsym(RTLD_DEFAULT, name) : nullptr;
}

shared_library& kept_library(const std::filesystem::path& path, load_options options)
{
    // Recursive: a library's statics, made while it loads, may load another.
    static std::recursive_mutex mutex;
    // Closed only at exit, and even then left mapped.
    static std::list<shared_library> loaded;
    const std::lock_guard lock(mutex);
    auto opened = std::find_if(loaded.begin(), loaded.end(), [&](const shared_library& l) { return l.path() == path; });
    if (opened != loaded.end())
        return *opened;
    options.keep_mapped = true;
    return *loaded.insert(loaded.end(), shared_library(path, options));
}

bool library_in_process(const char* file_name)
{
    if (!file_name)
        return false;
    void* handle = ::dlopen(file_name, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

void* our_library_entry(const char* library, const char* entry)
{
    if (void* found = process_symbol(entry))
        return found;
    const auto path = module_folder(reinterpret_cast<const void*>(&our_library_entry)) / library;
    void* found = kept_library(path, {.bind_now = true, .share_symbols = true}).find_symbol(entry);
    if (!found)
        throw std::runtime_error(std::string(library) + " has no entry " + entry);
    return found;
}

}  // namespace win
