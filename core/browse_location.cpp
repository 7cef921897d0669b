/*
 * Reads and writes one string value under a fixed key of the current user's registry. Failures
 * stay quiet both ways: the reader answers with an empty string and the writer just returns.
 */
#include "core/browse_location.h"

#include <stdexcept>

#include "core/registry.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"

namespace utils {
namespace {

constexpr const wchar_t* settings_key = L"Software\\VelkorMap\\Catalog\\Settings";
constexpr const wchar_t* value_name = L"LastBrowseLocation";
// UTF-16 units of the catalog's buffer, the terminating null included.
constexpr std::size_t buffer_units = 260;

}  // namespace

std::wstring last_browse_location()
{
    std::wstring location;
    try {
        location = velkor::RegistryRead(HKEY_CURRENT_USER, settings_key).read_string(value_name);
    } catch (const std::runtime_error&) {
        return {};
    }
    // The size counts the terminating null: 259 units make 520 bytes, or 260 units, and pass,
    // while one more is dropped. Characters outside the basic plane count as two units.
    if (win::utf16le_bytes(location, true).size() / 2 > buffer_units)
        return {};
    return location;
}

void set_last_browse_location(const std::wstring& location)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, settings_key, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    const std::vector<BYTE> data = win::utf16le_bytes(location, true);
    RegSetValueExW(key, value_name, 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

}  // namespace utils
