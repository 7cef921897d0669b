/*
 * Redirects the registry layer to a temporary folder through an environment variable and reads or
 * writes component keys without going through the settings classes. SettingsTest sets the variable
 * in SetUp, so a derived fixture has to call that before it opens a key. The static helpers share
 * component_key for their paths, and text_value and number_value build values both for storing and
 * for comparing.
 */
#pragma once
// Every test gets an empty registry of its own, and raw access to the values
// that the settings wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/config_base.h"
#include "core/product.h"
#include "platform/win/registry_key.h"
#include "platform/win/registry_text.h"
#include "tests/support/temp_dir.h"

namespace win {

// Stored values in failure messages: the type and the text or number.
inline void PrintTo(const registry_value& value, std::ostream* out)
{
    // GoogleTest finds this function through the argument's namespace, so it must stay in win. The
    // size check guards the four byte reads, and the cast keeps a high top byte from overflowing a
    // signed shift.
    if (value.type == REG_SZ)
        *out << "REG_SZ " << ::testing::PrintToString(text_from_utf16le(value.data.data(), value.data.size()));
    else if (value.type == REG_DWORD && value.data.size() == 4)
        *out << "REG_DWORD " << (value.data[0] | value.data[1] << 8 | value.data[2] << 16 | DWORD(value.data[3]) << 24);
    else
        *out << "type " << value.type << ", " << value.data.size() << " bytes";
}

}  // namespace win

namespace velkor::config::test {

inline std::wstring component_key(const std::wstring& display_name)
{
    return velkor::registry_root() + L"\\Components\\" + display_name;
}

// The property with that value name; null when there is none.
inline PropertyBase* property_named(const ConfigBase& config, const std::wstring& name)
{
    for (const auto& property : config.properties()) {
        if (property->name() == name)
            return property.get();
    }
    return nullptr;
}

class SettingsTest : public ::testing::Test {
protected:
    // The final 1 overwrites the folder of the previous test, whose name stays in the environment
    // after that test ends.
    void SetUp() override { ::setenv("VELKOR_REGISTRY_DIR", folder.path().c_str(), 1); }

    static bool key_exists(const std::wstring& path)
    {
        return win::registry_key::open_existing(HKEY_CURRENT_USER, path).has_value();
    }

    static std::optional<win::registry_value> stored(const std::wstring& component, const std::wstring& name)
    {
        const auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, component_key(component));
        // A missing component key gives nullopt and is not created by asking.
        return key ? key->value(name) : std::nullopt;
    }

    static std::vector<std::wstring> stored_names(const std::wstring& component)
    {
        const auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, component_key(component));
        return key ? key->value_names() : std::vector<std::wstring>{};
    }

    static void store(const std::wstring& component, const std::wstring& name, const win::registry_value& value)
    {
        win::registry_key::create(HKEY_CURRENT_USER, component_key(component)).set_value(name, value);
    }

    // Text as the settings store it: UTF-16LE without a NUL.
    static void store_text(const std::wstring& component, const std::wstring& name, const std::wstring& text)
    {
        store(component, name, text_value(text));
    }

    static win::registry_value text_value(const std::wstring& text)
    {
        return {REG_SZ, win::utf16le_bytes(text, false)};
    }

    static win::registry_value number_value(DWORD number)
    {
        // Lowest byte first: 1001, or 0x3E9, becomes E9 03 00 00.
        return {REG_DWORD, {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)}};
    }

    velkor::test::TempDir folder;
};

}  // namespace velkor::config::test
