/*
 * Reads one count from the current user's registry settings and keeps three outcomes apart: no
 * value, a proper DWORD, or something else, which is turned into short text for a warning.
 * read_count_setting decides which it is and calls stored_text only for the last.
 */
#include "operations/count_setting.h"

#include <stdexcept>

#include "core/product.h"
#include "core/registry.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"

namespace velkor {

namespace {

// Bytes shown of a value that is not a DWORD: enough to recognise it.
constexpr std::size_t bytes_shown = 16;
constexpr std::size_t characters_shown = 40;

wchar_t hex_digit(unsigned value)
{
    return L"0123456789abcdef"[value & 0xF];
}

// The value as a registry file writes it: "text", hex:01 or hex(b):…
std::wstring stored_text(const RegistryRead::StoredValue& value)
{
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        std::wstring text = win::text_from_utf16le(value.data.data(), value.data.size());
        // A registry string is often stored with its terminating null, which would otherwise end
        // up inside the closing quote.
        if (!text.empty() && text.back() == L'\0')
            text.pop_back();
        if (text.size() > characters_shown)
            text = text.substr(0, characters_shown) + L"\u2026";
        return L"\"" + text + L"\"";
    }
    std::wstring text = value.type == REG_BINARY ? L"hex:" : L"hex(" + std::to_wstring(value.type) + L"):";
    for (std::size_t i = 0; i < value.data.size() && i < bytes_shown; ++i) {
        if (i)
            text += L',';
        // High half first: byte 0x1F gives 1, then f, since hex_digit masks off all but the low
        // four bits.
        text += hex_digit(value.data[i] >> 4);
        text += hex_digit(value.data[i]);
    }
    if (value.data.size() > bytes_shown)
        text += L",\u2026";
    return text;
}

}  // namespace

StoredCount read_count_setting(const wchar_t* name)
{
    StoredCount setting;
    std::optional<RegistryRead::StoredValue> stored;
    try {
        stored = RegistryRead(HKEY_CURRENT_USER, general_key()).read_stored(name);
    } catch (const std::runtime_error&) {
        // No settings key yet.
    }
    if (!stored)
        return setting;
    // The registry does not force a REG_DWORD to hold four bytes, and the indexing below relies on
    // exactly that size.
    if (stored->type != REG_DWORD || stored->data.size() != 4) {
        setting.unusable = stored_text(*stored);
        return setting;
    }
    const auto& d = stored->data;
    // Low byte first: 10 27 00 00 gives 0x2710, which is 10000. Each byte is widened before the
    // shift so that a top byte of 0x80 or more does not overflow an int.
    setting.count = DWORD(d[0]) | DWORD(d[1]) << 8 | DWORD(d[2]) << 16 | DWORD(d[3]) << 24;
    return setting;
}

}  // namespace velkor
