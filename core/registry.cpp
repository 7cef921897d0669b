/*
 * Reads and writes typed values below one registry key, which stays open from construction to
 * destruction. The writer inherits the handle and the reads, and differs in creating the key when
 * it is missing. Numbers are stored as four bytes, low byte first, and strings as UTF-16LE, so
 * what one side writes the other can read back.
 */
#include "core/registry.h"

#include <stdexcept>
#include <vector>

#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"

namespace velkor {

namespace {

[[noreturn]] void value_absent()
{
    throw std::runtime_error("registry value is absent");
}

}  // namespace

RegistryRead::RegistryRead(HKEY root, const std::wstring& subkey)
{
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS)
        throw std::runtime_error("no registry key");
}

// The tag only selects this overload, which asks for write access as well and makes a key that
// outlives a restart.
RegistryRead::RegistryRead(HKEY root, const std::wstring& subkey, create_tag)
{
    if (RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("can't create registry key");
}

RegistryRead::~RegistryRead()
{
    if (key_)
        RegCloseKey(key_);
}

// The bytes 78 56 34 12 give 0x12345678. A value longer than four bytes does not fit the buffer,
// so the query fails and it counts as absent.
DWORD RegistryRead::read_dword(const std::wstring& name) const
{
    BYTE data[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS || type != REG_DWORD)
        value_absent();
    return DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
}

DWORD RegistryRead::read_dword(const std::wstring& name, DWORD default_value) const
{
    try {
        return read_dword(name);
    } catch (...) {
        return default_value;
    }
}

// The first query gets the size, the second the bytes. "ab" is stored as six bytes, of which the
// last two are the NUL and are cut off. If the value grows between the queries, the second one
// fails and the value counts as absent.
std::wstring RegistryRead::read_string(const std::wstring& name) const
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size == 0)
        value_absent();
    // Whole UTF-16 units only: an odd byte count cannot end in a NUL character.
    std::vector<BYTE> data(size / 2 * 2, 0);
    DWORD read = static_cast<DWORD>(data.size());
    // The size test must come before the indexing: a one-byte value is rounded down to an empty
    // buffer.
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, data.data(), &read) != ERROR_SUCCESS || data.size() < 2 ||
        data[data.size() - 2] != 0 || data[data.size() - 1] != 0)
        value_absent();
    return win::text_from_utf16le(data.data(), data.size() - 2);
}

std::optional<RegistryRead::StoredValue> RegistryRead::read_stored(const std::wstring& name) const
{
    StoredValue value{REG_NONE, {}};
    DWORD size = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.data.resize(size);
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &value.type, value.data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second query reports the size it really delivered, which is smaller if the value shrank
    // in between.
    value.data.resize(size);
    return value;
}

RegistryWrite::RegistryWrite(HKEY root, const std::wstring& subkey) : RegistryRead(root, subkey, create_tag{}) {}

void RegistryWrite::write_dword(const std::wstring& name, DWORD value)
{
    const BYTE data[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    RegSetValueExW(key_, name.c_str(), 0, REG_DWORD, data, sizeof data);
}

void RegistryWrite::write_string(const std::wstring& name, const std::wstring& value)
{
    // read_string refuses text without a final NUL, so the stored bytes have to include one.
    const std::vector<BYTE> data = win::utf16le_bytes(value, true);
    RegSetValueExW(key_, name.c_str(), 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace velkor
