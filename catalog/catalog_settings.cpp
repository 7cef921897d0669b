#include "catalog/catalog_settings.h"

#include <stdexcept>

#include "platform/win/registry_key.h"

namespace velkor::catalog_settings {

namespace {

const wchar_t* const key_path = L"SOFTWARE\\Kaltera\\CatalogTab";

}  // namespace

std::wstring load_location()
{
    try {
        const auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, key_path);
        std::wstring text = key ? key->string_value(L"Location").value_or(L"") : std::wstring();
        if (text.size() > location_limit)
            text.resize(location_limit);
        return text;
    } catch (...) {
        return {};
    }
}

void save_location(const std::wstring& location)
{
    if (location.empty())
        return;
    try {
        auto key = win::registry_key::create(HKEY_CURRENT_USER, key_path);
        key.set_string(L"Location", std::wstring_view(location).substr(0, location_limit));
    } catch (const std::runtime_error&) {
        // The location is remembered for this run only.
    }
}

std::optional<int> load_preview_height()
{
    try {
        const auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, key_path);
        if (const auto value = key ? key->dword_value(L"PreviewHeight") : std::nullopt)
            return static_cast<int>(*value);
    } catch (const std::runtime_error&) {
        // A settings key we cannot read falls back to the default height.
    }
    return std::nullopt;
}

void save_preview_height(int pixels)
{
    try {
        auto key = win::registry_key::create(HKEY_CURRENT_USER, key_path);
        key.set_dword(L"PreviewHeight", static_cast<DWORD>(pixels));
    } catch (const std::runtime_error&) {
        // The height is a convenience; a key we cannot write keeps the old one.
    }
}

}  // namespace velkor::catalog_settings
