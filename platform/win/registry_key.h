#pragma once
// An open registry key, closed with the object; the comfortable layer over
// the registry calls. Failures other than "not there" throw registry_error
// naming the key and the reason (a damaged hive file names its line).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/registry_api.h"
#include "platform/win/registry_error.h"

namespace win {

struct registry_value {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    bool operator==(const registry_value&) const = default;
};

class registry_key {
public:
    registry_key() = default;
    ~registry_key();
    registry_key(registry_key&& other) noexcept;
    registry_key& operator=(registry_key&& other) noexcept;
    registry_key(const registry_key&) = delete;
    registry_key& operator=(const registry_key&) = delete;

    // The key `path` below `root`; throws registry_error when it is missing.
    static registry_key open(HKEY root, const std::wstring& path, REGSAM access = KEY_READ);
    // The same, but std::nullopt when the key is missing.
    static std::optional<registry_key> open_existing(HKEY root, const std::wstring& path, REGSAM access = KEY_READ);
    // The key `path` below `root`, made with any missing keys above it.
    static registry_key create(HKEY root, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE);

    HKEY handle() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    // "HKEY_CURRENT_USER\Software\..." for messages.
    const std::wstring& path() const { return path_; }

    // Reads give std::nullopt when the value is missing or, for the typed
    // reads, of another type or size.
    std::optional<registry_value> value(const std::wstring& name) const;
    std::optional<DWORD> dword_value(const std::wstring& name) const;
    std::optional<ULONGLONG> qword_value(const std::wstring& name) const;
    // A REG_SZ or REG_EXPAND_SZ, stored with or without its NUL, up to its
    // first NUL.
    std::optional<std::wstring> string_value(const std::wstring& name) const;

    void set_value(const std::wstring& name, const registry_value& value);
    void set_dword(const std::wstring& name, DWORD number);
    void set_qword(const std::wstring& name, ULONGLONG number);
    void set_string(const std::wstring& name, std::wstring_view text, bool with_terminator = true);

    // False when there was nothing to delete.
    bool delete_value(const std::wstring& name);
    bool delete_subtree(const std::wstring& path);

    std::vector<std::wstring> subkey_names() const;
    std::vector<std::wstring> value_names() const;

private:
    registry_key(HKEY key, std::wstring path) : key_(key), path_(std::move(path)) {}
    [[noreturn]] void fail(LSTATUS status, const std::string& action) const;

    HKEY key_ = nullptr;
    std::wstring path_;
};

}  // namespace win
