#include "platform/win/registry_store.h"

#include "platform/win/hive_file.h"
#include "platform/win/registry_location.h"

namespace win {

namespace {

// By handle value, not copied from the HKEY_* constants: those are set at
// start-up, and clang may fill a table like this one before them (it leaves
// inline variables out of the order of a file's initialisations).
struct root_entry {
    std::uintptr_t key;
    const wchar_t* name;
};

constexpr root_entry roots[] = {
    {0x80000000u, L"HKEY_CLASSES_ROOT"},
    {0x80000001u, L"HKEY_CURRENT_USER"},
    {0x80000002u, L"HKEY_LOCAL_MACHINE"},
};

}  // namespace

registry_store& registry_store::instance()
{
    // Kept to the end of the process: freeing its parsed hives at exit is
    // work no run needs (the files are written at every change).
    static registry_store& store = *new registry_store;
    return store;
}

bool registry_store::is_root(HKEY key)
{
    return root_name(key) != nullptr;
}

const wchar_t* registry_store::root_name(HKEY root)
{
    for (const auto& entry : roots)
        if (entry.key == reinterpret_cast<std::uintptr_t>(root))
            return entry.name;
    return nullptr;
}

bool registry_store::resolve(HKEY key, open_key& result) const
{
    if (is_root(key)) {
        result = open_key{key, {}, KEY_ALL_ACCESS};
        return true;
    }
    auto found = handles_.find(reinterpret_cast<std::uintptr_t>(key));
    if (found == handles_.end())
        return false;
    result = found->second;
    return true;
}

HKEY registry_store::add_handle(open_key key)
{
    const std::uintptr_t id = next_handle_++;
    handles_.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

bool registry_store::close_handle(HKEY key)
{
    return handles_.erase(reinterpret_cast<std::uintptr_t>(key)) > 0;
}

hive_file& registry_store::hive(HKEY root)
{
    const std::wstring name = root_name(root);
    const std::filesystem::path path =
        path_in_folder(registry_directory().native(), std::string(name.begin(), name.end()) + ".reg");
    auto& slot = hives_[path];
    if (!slot)
        slot = std::make_unique<hive_file>(path, name);
    return *slot;
}

}  // namespace win
