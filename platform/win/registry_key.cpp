/*
 * Wraps the registry calls in an owning handle and turns their status codes into values,
 * std::nullopt, false or exceptions. Opening or creating a key stores its full name beside the
 * handle, so a later failure can name the key without resolving the handle again. The typed reads
 * and writes convert little-endian bytes and go through value() and set_value(). Failures end in
 * throw_error(), which asks for the detail of the thread's last registry call, so no other
 * registry call may come between the failure and the throw.
 */
#include "platform/win/registry_key.h"

#include <utility>

#include "platform/win/registry_store.h"
#include "platform/win/registry_text.h"

namespace win {

namespace {

// Text with a lone surrogate or a value beyond U+10FFFF has no UTF-8 form. The whole text then
// becomes "?", so a message can still be built.
std::string narrow(std::wstring_view text)
{
    auto bytes = utf8_from_text(text);
    return bytes ? *bytes : std::string("?");
}

// The full name of `path` below `key`, a root or an open handle.
std::wstring full_path(HKEY key, const std::wstring& path)
{
    auto& store = registry_store::instance();
    registry_store::open_key base;
    {
        // The lock covers just the lookup, which copies the key into `base`; the name is put
        // together without it. The mutex is not recursive, so a caller must not hold the store's
        // lock here.
        auto lock = store.lock();
        if (!store.resolve(key, base))
            return L"(a key not open)\\" + path;
    }
    std::wstring full = registry_store::root_name(base.root);
    for (const auto& name : base.path)
        full += L"\\" + name;
    if (!path.empty())
        full += L"\\" + path;
    return full;
}

// "cannot <action> the registry key '<path>': <reason>"
[[noreturn]] void throw_error(LSTATUS status, const std::string& action, const std::wstring& path)
{
    std::string message = "cannot " + action + " the registry key '" + narrow(path) + "': ";
    // The store's own reason is more exact than the status code, so it wins when there is one.
    const std::string& detail = registry_failure_detail();
    message += detail.empty() ? registry_status_text(status) : detail;
    throw registry_error(status, message);
}

// True when a delete removed something, false when there was nothing to
// delete; throws on any other failure.
bool deleted(LSTATUS status, const std::string& action, const std::wstring& path)
{
    if (status == ERROR_FILE_NOT_FOUND)
        return false;
    if (status != ERROR_SUCCESS)
        throw_error(status, action, path);
    return true;
}

// The names `name_at` gives for the indexes 0, 1, ... until it has no more,
// growing the buffer whenever a name does not fit.
template <typename NameAt>
std::vector<std::wstring> listed_names(NameAt&& name_at, const std::string& action, const std::wstring& path)
{
    std::vector<std::wstring> names;
    std::vector<wchar_t> buffer(256);
    // `index` moves on only after a name was taken, so a name that does not fit is asked for again
    // with 512, then 1024 characters, and so on. `length` is set afresh each round because the
    // call replaces the buffer's size with the name's length.
    for (DWORD index = 0;;) {
        auto length = static_cast<DWORD>(buffer.size());
        const LSTATUS status = name_at(index, buffer.data(), &length);
        if (status == ERROR_NO_MORE_ITEMS)
            return names;
        if (status == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != ERROR_SUCCESS)
            throw_error(status, action, path);
        names.emplace_back(buffer.data(), length);
        ++index;
    }
}

}  // namespace

// Each text completes throw_error's sentence after the colon. A status without a text keeps its
// number, so 1234 reads "error 1234".
std::string registry_status_text(LSTATUS status)
{
    switch (status) {
    case ERROR_SUCCESS: return "no error";
    case ERROR_FILE_NOT_FOUND: return "it does not exist";
    case ERROR_ACCESS_DENIED: return "access is denied";
    case ERROR_INVALID_HANDLE: return "the key is not open";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory";
    case ERROR_INVALID_PARAMETER: return "a name or argument is not valid";
    case ERROR_MORE_DATA: return "the data is larger than the buffer";
    case ERROR_NO_MORE_ITEMS: return "no more items";
    case ERROR_BADDB: return "the registry file is damaged";
    case ERROR_CANTREAD: return "the registry file cannot be read";
    case ERROR_CANTWRITE: return "the registry file cannot be written";
    case ERROR_KEY_DELETED: return "the key has been deleted";
    default: return "error " + std::to_string(status);
    }
}

registry_key::~registry_key()
{
    // Null after default construction or a move; there is nothing to close then.
    if (key_)
        RegCloseKey(key_);
}

// Leaves `other` without a handle, so exactly one object closes it.
registry_key::registry_key(registry_key&& other) noexcept
    : key_(std::exchange(other.key_, nullptr)), path_(std::move(other.path_))
{
}

registry_key& registry_key::operator=(registry_key&& other) noexcept
{
    // Without this test a self-move would close the handle and then keep it as if it were open.
    if (this != &other) {
        if (key_)
            RegCloseKey(key_);
        key_ = std::exchange(other.key_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

// Just ERROR_FILE_NOT_FOUND counts as missing; a damaged file or a refused access still throws, so
// a caller cannot take those for an absent key.
std::optional<registry_key> registry_key::open_existing(HKEY root, const std::wstring& path, REGSAM access)
{
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, access, &key);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        throw_error(status, "open", full_path(root, path));
    return registry_key(key, full_path(root, path));
}

registry_key registry_key::open(HKEY root, const std::wstring& path, REGSAM access)
{
    auto key = open_existing(root, path, access);
    if (!key)
        throw_error(ERROR_FILE_NOT_FOUND, "open", full_path(root, path));
    // `*key` is an lvalue and copying is deleted, so the handle has to be moved out explicitly.
    return std::move(*key);
}

registry_key registry_key::create(HKEY root, const std::wstring& path, REGSAM access)
{
    HKEY key = nullptr;
    // The last argument, the disposition, is null: callers do not learn whether the key was new or
    // already there.
    const LSTATUS status =
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        throw_error(status, "create", full_path(root, path));
    return registry_key(key, full_path(root, path));
}

void registry_key::fail(LSTATUS status, const std::string& action) const
{
    throw_error(status, action, path_);
}

std::optional<registry_value> registry_key::value(const std::wstring& name) const
{
    registry_value result;
    // The first call asks for the size alone, the second fetches the data. Nothing is locked
    // between them, so the value may change, and a grown one starts the loop again with a new
    // size.
    for (;;) {
        DWORD size = 0;
        LSTATUS status = RegQueryValueExW(key_, name.c_str(), nullptr, &result.type, nullptr, &size);
        if (status == ERROR_SUCCESS) {
            result.data.resize(size);
            status = RegQueryValueExW(key_, name.c_str(), nullptr, &result.type, result.data.data(), &size);
            // Cuts the buffer to what the second call reported: a value that shrank from 10 to 6
            // bytes leaves 6.
            result.data.resize(size);
        }
        if (status == ERROR_MORE_DATA)  // grew between the two reads
            continue;
        if (status == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        if (status != ERROR_SUCCESS)
            fail(status, "read the value '" + narrow(name) + "' of");
        return result;
    }
}

std::optional<DWORD> registry_key::dword_value(const std::wstring& name) const
{
    auto stored = value(name);
    if (!stored || stored->type != REG_DWORD || stored->data.size() != 4)
        return std::nullopt;
    const auto& d = stored->data;
    // The lowest byte comes first: 78 56 34 12 gives 0x12345678. Each byte is widened before its
    // shift, since a plain BYTE would be promoted to a signed int and a top byte of 0x80 or more
    // would reach the sign bit.
    return DWORD(d[0]) | DWORD(d[1]) << 8 | DWORD(d[2]) << 16 | DWORD(d[3]) << 24;
}

std::optional<ULONGLONG> registry_key::qword_value(const std::wstring& name) const
{
    auto stored = value(name);
    if (!stored || stored->type != REG_QWORD || stored->data.size() != 8)
        return std::nullopt;
    ULONGLONG number = 0;
    // Runs from the highest byte down, so data[0] ends up lowest. `i` must be signed for the loop
    // to end after 0.
    for (int i = 7; i >= 0; --i)
        number = number << 8 | stored->data[static_cast<std::size_t>(i)];
    return number;
}

std::optional<std::wstring> registry_key::string_value(const std::wstring& name) const
{
    auto stored = value(name);
    if (!stored || (stored->type != REG_SZ && stored->type != REG_EXPAND_SZ))
        return std::nullopt;
    std::wstring text = text_from_utf16le(stored->data.data(), stored->data.size());
    // Without a NUL, find gives npos and the minimum keeps the whole text; "ab", NUL, "cd" is cut
    // to "ab". A REG_EXPAND_SZ comes back as stored, its variables not expanded.
    text.resize(std::min(text.size(), text.find(L'\0')));
    return text;
}

// Stores the type and bytes as given; nothing here checks that the size suits the type, which the
// typed reads do later.
void registry_key::set_value(const std::wstring& name, const registry_value& value)
{
    const LSTATUS status =
        RegSetValueExW(key_, name.c_str(), 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
    if (status != ERROR_SUCCESS)
        fail(status, "write the value '" + narrow(name) + "' of");
}

void registry_key::set_dword(const std::wstring& name, DWORD number)
{
    // Lowest byte first, as dword_value() reads it: 0x12345678 is stored as 78 56 34 12.
    set_value(name, {REG_DWORD, {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)}});
}

void registry_key::set_qword(const std::wstring& name, ULONGLONG number)
{
    registry_value stored{REG_QWORD, {}};
    for (int i = 0; i < 8; ++i)
        stored.data.push_back(BYTE(number >> (8 * i)));
    set_value(name, stored);
}

// "ab" takes 6 bytes with the terminator and 4 without; string_value() reads both back as "ab".
void registry_key::set_string(const std::wstring& name, std::wstring_view text, bool with_terminator)
{
    set_value(name, {REG_SZ, utf16le_bytes(text, with_terminator)});
}

// An already missing value gives false, so deleting twice is not an error.
bool registry_key::delete_value(const std::wstring& name)
{
    return deleted(RegDeleteValueW(key_, name.c_str()), "delete the value '" + narrow(name) + "' of", path_);
}

bool registry_key::delete_subtree(const std::wstring& path)
{
    return deleted(RegDeleteTreeW(key_, path.c_str()), "delete the subkey '" + narrow(path) + "' of", path_);
}

std::vector<std::wstring> registry_key::subkey_names() const
{
    return listed_names(
        [this](DWORD index, wchar_t* name, DWORD* length) {
            return RegEnumKeyExW(key_, index, name, length, nullptr, nullptr, nullptr, nullptr);
        },
        "list the subkeys of", path_);
}

std::vector<std::wstring> registry_key::value_names() const
{
    return listed_names(
        [this](DWORD index, wchar_t* name, DWORD* length) {
            // Type and data are not asked for, so the buffer has to fit names alone.
            return RegEnumValueW(key_, index, name, length, nullptr, nullptr, nullptr, nullptr);
        },
        "list the values of", path_);
}

}  // namespace win
