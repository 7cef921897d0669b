/*
 * Implements the registry calls on top of a store of hives. A call checks its arguments, then
 * with_open_key locks the store, resolves the handle and checks its access. on_found_key next
 * walks the handle's path in the hive, either loaded for reading or inside modify for a change,
 * and hands the node to the call's own lambda. An open handle stands for a root, a path and access
 * bits, not for a node, so the key is looked up afresh on each use. Failures thrown by the hive
 * work become status codes in guarded.
 */
#include "platform/win/registry_api.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <system_error>

#include "platform/win/hive_file.h"
#include "platform/win/hive_format.h"
#include "platform/win/hive_key.h"
#include "platform/win/registry_store.h"

using win::hive_key;
using win::registry_store;

namespace {

// Kept per thread, so one thread's failing call does not replace the text another is about to
// read. guarded clears it at its start.
thread_local std::string failure_detail;
std::string last_reported_damage;  // each damage is reported once, not on every call

// Stripped from the access a new handle stores, so asking for either view opens the same key.
constexpr REGSAM ignored_access_bits = KEY_WOW64_32KEY | KEY_WOW64_64KEY;
constexpr REGSAM no_access_needed = 0;

enum class io_kind { read, write };

// Runs one registry call, turning failures of the store into status codes.
template <typename Call>
LSTATUS guarded(io_kind kind, Call&& call)
{
    // The order of the handlers matters: hive_damaged and bad_alloc both derive from
    // std::exception, and the general handler would otherwise take them and report a plain read or
    // write failure.
    failure_detail.clear();
    try {
        return call();
    } catch (const win::hive_damaged& damage) {
        failure_detail = damage.what();
        if (failure_detail != last_reported_damage) {
            last_reported_damage = failure_detail;
            std::cerr << failure_detail << std::endl;
        }
        return ERROR_BADDB;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::exception& error) {
        failure_detail = error.what();
        return kind == io_kind::read ? ERROR_CANTREAD : ERROR_CANTWRITE;
    }
}

std::vector<std::wstring> split_path(const wchar_t* sub_key)
{
    std::vector<std::wstring> names;
    if (!sub_key)
        return names;
    std::wstring_view rest = sub_key;
    while (!rest.empty()) {
        const std::size_t end = rest.find(L'\\');
        if (end != 0)
            names.emplace_back(rest.substr(0, end));
        if (end == std::wstring_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return names;
}

bool all_storable(const std::vector<std::wstring>& names)
{
    return std::all_of(names.begin(), names.end(), [](const auto& name) { return win::is_storable_key_name(name); });
}

std::vector<std::wstring> joined(std::vector<std::wstring> path, const std::vector<std::wstring>& more)
{
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

const wchar_t* value_name_or_default(const wchar_t* name)
{
    return name ? name : L"";
}

// Copies `name` into a caller's buffer of `*length` characters (NUL included).
LSTATUS copy_name(const std::wstring& name, wchar_t* buffer, DWORD* length)
{
    // The length counts the NUL on the way in but not on the way out: the name Run needs at least
    // 4 and reports 3. When the buffer is too small, neither it nor the length is changed.
    if (*length < name.size() + 1)
        return ERROR_MORE_DATA;
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = L'\0';
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Hands a value's type and bytes to a caller, as a query does.
LSTATUS copy_value(const win::hive_value& value, DWORD* type, BYTE* data, DWORD* data_size)
{
    if (type)
        *type = value.type;
    const auto size = static_cast<DWORD>(value.data.size());
    // Null data asks for the size only. With a 10-byte value and room for 4, the size becomes 10,
    // no byte is copied and ERROR_MORE_DATA is returned, though the type has already been written.
    // Callers must have ruled out data without data_size.
    if (data) {
        if (*data_size < size) {
            *data_size = size;
            return ERROR_MORE_DATA;
        }
        std::copy(value.data.begin(), value.data.end(), data);
    }
    if (data_size)
        *data_size = size;
    return ERROR_SUCCESS;
}

// Locks the store and resolves `key`; hands the open key to `use` when the
// handle is open and grants every bit of `required`.
template <typename Use>
LSTATUS with_open_key(HKEY key, REGSAM required, Use&& use)
{
    auto& store = registry_store::instance();
    // Held until `use` returns, so another thread cannot close the handle between the access check
    // and the work on the key.
    auto lock = store.lock();
    registry_store::open_key base;
    if (!store.resolve(key, base))
        return ERROR_INVALID_HANDLE;
    // All required bits must be present, not just one; a requirement of 0 passes for any open
    // handle.
    if ((base.access & required) != required)
        return ERROR_ACCESS_DENIED;
    return use(store, base);
}

// Finds the open key's own node in its hive, to read or to change, and hands
// it to `use`; a key deleted since it was opened fails, and so does the store.
template <io_kind kind, typename Use>
LSTATUS on_found_key(registry_store& store, const registry_store::open_key& base, Use&& use)
{
    return guarded(kind, [&]() -> LSTATUS {
        if constexpr (kind == io_kind::read) {
            // `found` points into this hive, so root must stay in scope until `use` has returned.
            const auto root = store.hive(base.root).load();
            const hive_key* found = root->find_path(base.path);
            return found ? use(*found) : ERROR_KEY_DELETED;
        } else {
            // The lookup runs inside modify, on the very tree being changed; a node found by an
            // earlier load must not be used here.
            return store.hive(base.root).modify([&](hive_key& root) -> LSTATUS {
                hive_key* found = root.find_path(base.path);
                return found ? use(*found) : ERROR_KEY_DELETED;
            });
        }
    });
}

// The common call: an open handle with `required` access, its key found.
template <io_kind kind, typename Use>
LSTATUS on_key(HKEY key, REGSAM required, Use&& use)
{
    return with_open_key(key, required, [&](registry_store& store, const registry_store::open_key& base) {
        return on_found_key<kind>(store, base, use);
    });
}

}  // namespace

namespace win {
const std::string& registry_failure_detail()
{
    return failure_detail;
}
}  // namespace win

LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* sub_key, DWORD, REGSAM desired, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const auto names = split_path(sub_key);
    return with_open_key(key, no_access_needed, [&](registry_store& store, const registry_store::open_key& base) {
        return on_found_key<io_kind::read>(store, base, [&](const hive_key& parent) {
            // A name that cannot be stored cannot exist either, so opening reports it as not
            // found, while RegCreateKeyExW rejects it as a bad parameter. With no names, find_path
            // gives the parent and the result is a second handle to the same key.
            if (!all_storable(names) || !parent.find_path(names))
                return ERROR_FILE_NOT_FOUND;
            *result = store.add_handle({base.root, joined(base.path, names), desired & ~ignored_access_bits});
            return ERROR_SUCCESS;
        });
    });
}

LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* sub_key, DWORD, wchar_t*, DWORD, REGSAM desired, const void*,
                        PHKEY result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const auto names = split_path(sub_key);
    return with_open_key(key, no_access_needed, [&](registry_store& store, const registry_store::open_key& base) {
        if (!all_storable(names))
            return ERROR_INVALID_PARAMETER;
        // Looks before it writes: opening an existing key needs neither KEY_CREATE_SUB_KEY nor a
        // change to the hive.
        bool created = false;
        LSTATUS status = on_found_key<io_kind::read>(store, base, [&](const hive_key& parent) {
            created = parent.find_path(names) == nullptr;
            return ERROR_SUCCESS;
        });
        if (status == ERROR_SUCCESS && created) {
            if (!(base.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            status = on_found_key<io_kind::write>(store, base, [&](hive_key& parent) {
                // Checked again on the tree being changed, so that the disposition describes that
                // tree and not the earlier read.
                created = parent.find_path(names) == nullptr;
                hive_key* below = &parent;
                // Creates whatever levels are missing: for A\B\C with only A present, A is reused
                // and B and C are made.
                for (const auto& name : names)
                    below = &below->add_subkey(name);
                return ERROR_SUCCESS;
            });
        }
        if (status != ERROR_SUCCESS)
            return status;
        *result = store.add_handle({base.root, joined(base.path, names), desired & ~ignored_access_bits});
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // Roots are not handles the store gave out, so closing one succeeds and changes nothing.
    if (registry_store::is_root(key))
        return ERROR_SUCCESS;
    auto& store = registry_store::instance();
    auto lock = store.lock();
    return store.close_handle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, const wchar_t* value_name, DWORD*, DWORD* type, BYTE* data, DWORD* data_size)
{
    if (data && !data_size)
        return ERROR_INVALID_PARAMETER;
    return on_key<io_kind::read>(key, KEY_QUERY_VALUE, [&](const hive_key& found) {
        const win::hive_value* value = found.find_value(value_name_or_default(value_name));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return copy_value(*value, type, data, data_size);
    });
}

LSTATUS RegSetValueExW(HKEY key, const wchar_t* value_name, DWORD, DWORD type, const BYTE* data, DWORD data_size)
{
    // Null data is accepted with size 0 and stores an empty value. The bytes are kept as given,
    // without checking them against the type.
    if (!data && data_size > 0)
        return ERROR_INVALID_PARAMETER;
    const std::wstring name = value_name_or_default(value_name);
    if (!win::is_storable_value_name(name))
        return ERROR_INVALID_PARAMETER;
    return on_key<io_kind::write>(key, KEY_SET_VALUE, [&](hive_key& found) {
        found.set_value(name, type, std::vector<BYTE>(data, data + data_size));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueW(HKEY key, const wchar_t* value_name)
{
    const std::wstring name = value_name_or_default(value_name);
    return on_key<io_kind::write>(key, KEY_SET_VALUE, [&](hive_key& found) {
        return found.remove_value(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

namespace {

// Removes the key `names` names below the handle's key; `whole_tree` allows
// subkeys below it.
LSTATUS delete_key(HKEY key, const wchar_t* sub_key, bool whole_tree)
{
    const auto names = split_path(sub_key);
    return with_open_key(key, no_access_needed, [&](registry_store& store, const registry_store::open_key& base) {
        if (names.empty() && !whole_tree)
            return ERROR_INVALID_PARAMETER;
        // With no names the tree call empties the handle's own key, values included, but leaves
        // the key in place; this needs KEY_SET_VALUE.
        if (names.empty() && !(base.access & KEY_SET_VALUE))
            return ERROR_ACCESS_DENIED;
        return on_found_key<io_kind::write>(store, base, [&](hive_key& start) {
            if (names.empty()) {
                start.clear();
                return ERROR_SUCCESS;
            }
            // Removal goes through the parent, so the path is walked without its last name: for
            // A\B\C it finds A\B, then C in it. A single name leaves an empty path, which gives
            // the start key.
            hive_key* parent = start.find_path({names.begin(), names.end() - 1});
            hive_key* target = parent ? parent->find_subkey(names.back()) : nullptr;
            if (!target)
                return ERROR_FILE_NOT_FOUND;
            if (!whole_tree && target->subkey_count() > 0)
                return ERROR_ACCESS_DENIED;
            parent->remove_subkey(names.back());
            return ERROR_SUCCESS;
        });
    });
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY key, const wchar_t* sub_key)
{
    return delete_key(key, sub_key, false);
}

LSTATUS RegDeleteTreeW(HKEY key, const wchar_t* sub_key)
{
    return delete_key(key, sub_key, true);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* name_length, DWORD*, wchar_t* key_class,
                      DWORD* class_length, FILETIME* last_write_time)
{
    if (!name || !name_length)
        return ERROR_INVALID_PARAMETER;
    return on_key<io_kind::read>(key, KEY_ENUMERATE_SUB_KEYS, [&](const hive_key& found) {
        // The index counts in name order on a fresh read, so adding or deleting subkeys between
        // calls shifts it. Deleting subkey 0 makes the former subkey 1 the new 0.
        const auto subkeys = found.subkeys();
        if (index >= subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        const LSTATUS status = copy_name(subkeys[index]->name(), name, name_length);
        if (status != ERROR_SUCCESS)
            return status;
        // Keys here carry no class or write time, so callers get an empty class and a zero time.
        if (key_class && class_length && *class_length > 0)
            key_class[0] = L'\0';
        if (class_length)
            *class_length = 0;
        if (last_write_time)
            *last_write_time = FILETIME{};
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, wchar_t* value_name, DWORD* value_name_length, DWORD*, DWORD* type,
                      BYTE* data, DWORD* data_size)
{
    if (!value_name || !value_name_length || (data && !data_size))
        return ERROR_INVALID_PARAMETER;
    return on_key<io_kind::read>(key, KEY_QUERY_VALUE, [&](const hive_key& found) {
        const auto& values = found.values();
        if (index >= values.size())
            return ERROR_NO_MORE_ITEMS;
        const LSTATUS status = copy_name(values[index].name, value_name, value_name_length);
        if (status != ERROR_SUCCESS)
            return status;
        // The name and its length are already written when this reports ERROR_MORE_DATA. For a
        // value named Path the length is now 4, and a retry must first set it back to at least 5.
        return copy_value(values[index], type, data, data_size);
    });
}
