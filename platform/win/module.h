#pragma once
// Where our code lives on disk, and loading shared libraries at run time.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace win {

// The shared library or executable that holds `address_in_module`.
// Throws std::runtime_error when the address belongs to no loaded module.
std::filesystem::path module_path(const void* address_in_module);

// The folder of module_path(address_in_module).
std::filesystem::path module_folder(const void* address_in_module);

// How a shared library is opened.
struct load_options {
    // Every function bound at load: a library that lacks one fails to load
    // instead of failing at its first call.
    bool bind_now = false;
    // Its symbols serve what is loaded after it (our window libraries lean
    // on each other's Qt classes this way).
    bool share_symbols = false;
    // Never unmapped, even once closed: what it made (Qt state, class
    // creators, texts) may outlive every handle.
    bool keep_mapped = false;
};

// A shared library opened with dlopen and closed when this object goes.
class shared_library {
public:
    shared_library() = default;
    // Throws std::runtime_error naming the library and the loader's reason.
    explicit shared_library(const std::filesystem::path& path, load_options options = {});
    ~shared_library();

    shared_library(shared_library&& other) noexcept;
    shared_library& operator=(shared_library&& other) noexcept;
    shared_library(const shared_library&) = delete;
    shared_library& operator=(const shared_library&) = delete;

    bool is_loaded() const { return handle_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    // The loader's handle, for interfaces that take one; null when not loaded.
    void* native_handle() const { return handle_; }

    // The address of `name`, or null when the library has no such symbol.
    void* find_symbol(const char* name) const;
    // The address of `name`; throws std::runtime_error when it is missing.
    void* symbol(const char* name) const;

    template <typename Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(symbol(name));
    }

private:
    void close() noexcept;

    void* handle_ = nullptr;
    std::filesystem::path path_;
};

// The address of `name` in the library of a loader handle that another
// module opened and keeps (handed over through an interface that takes
// one); null for a null handle or a library without it.
void* handle_symbol(void* handle, const char* name);

// The address of `name` among the program and the libraries it has loaded
// (those shared with the process); null when none has it.
void* process_symbol(const char* name);

// The library at `path`, opened with `options` on its first use and kept
// for the rest of the process: objects it made (class creators, Qt state,
// texts) may outlive every user. Later calls get the same library, whatever
// options they give. Throws std::runtime_error naming the library and the
// loader's reason.
shared_library& kept_library(const std::filesystem::path& path, load_options options);

// Whether a library of that file name (its soname) is loaded in the
// process; loads nothing.
bool library_in_process(const char* file_name);

// Our libraries that only some programs need (windows, drawing) load on
// first use from the folder of our own libraries, so that programs that
// never use them start without them and their Qt libraries. Such a library
// stays for the rest of the process: what it makes lives in Qt's state.
//
// The entry of that name: the process's own when a program linked the
// library (or it was loaded before), else the library's, loading it. Throws
// std::runtime_error naming the library and the loader's reason.
void* our_library_entry(const char* library, const char* entry);

// Each such library exports its entry points as one C function returning a
// table (a struct of function pointers) declared in a header both sides
// include, so that a changed signature fails to compile, not to run.
template <typename Table>
const Table& our_library_table(const char* library, const char* table_entry)
{
    using table_function = const Table* (*)();
    const Table* table = reinterpret_cast<table_function>(our_library_entry(library, table_entry))();
    if (!table)
        throw std::runtime_error(std::string(library) + " gave no table of entries");
    return *table;
}

}  // namespace win
