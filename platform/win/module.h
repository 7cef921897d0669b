#pragma once
// Where our code lives on disk, and loading shared libraries at run time.
#include <filesystem>
#include <string>

namespace win {

// The shared library or executable that holds `address_in_module`.
// Throws std::runtime_error when the address belongs to no loaded module.
std::filesystem::path module_path(const void* address_in_module);

// The folder of module_path(address_in_module).
std::filesystem::path module_folder(const void* address_in_module);

// A shared library opened with dlopen and closed when this object goes.
class shared_library {
public:
    shared_library() = default;
    // Throws std::runtime_error naming the library and the loader's reason.
    explicit shared_library(const std::filesystem::path& path);
    ~shared_library();

    shared_library(shared_library&& other) noexcept;
    shared_library& operator=(shared_library&& other) noexcept;
    shared_library(const shared_library&) = delete;
    shared_library& operator=(const shared_library&) = delete;

    bool is_loaded() const { return handle_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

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

}  // namespace win
