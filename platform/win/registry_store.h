#pragma once
// The process's view of the registry: the open key handles and one hive file
// per root, found under registry_directory() at every call.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/registry_api.h"

namespace win {

class hive_file;

class registry_store {
public:
    // What a handle refers to: a root, the key names below it and the access
    // it was opened with.
    struct open_key {
        HKEY root = nullptr;
        std::vector<std::wstring> path;
        REGSAM access = 0;
    };

    static registry_store& instance();

    // Serialises the registry calls of this process.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // The key behind `key` (a root or an open handle); false for a handle that
    // is not open.
    bool resolve(HKEY key, open_key& result) const;
    HKEY add_handle(open_key key);
    bool close_handle(HKEY key);

    // The hive file of `root` in the current registry folder.
    hive_file& hive(HKEY root);

    static bool is_root(HKEY key);
    static const wchar_t* root_name(HKEY root);

private:
    registry_store() = default;

    std::mutex mutex_;
    std::unordered_map<std::uintptr_t, open_key> handles_;
    std::uintptr_t next_handle_ = 1;
    std::map<std::filesystem::path, std::unique_ptr<hive_file>> hives_;
};

}  // namespace win
