/*
 * Moves setting values between the registry and memory. Text travels as UTF-16LE bytes and a
 * number as four bytes, low byte first. A failed or unsuitable read gives nullopt, which a caller
 * can tell from an empty text or a zero.
 */
#include "config/stored_value.h"

#include <algorithm>
#include <array>

#include "platform/win/registry_text.h"

namespace velkor::config {

std::optional<std::wstring> read_stored_text(HKEY key, const std::wstring& name)
{
    // One byte more than the longest text, so that a longer one is refused
    // rather than cut.
    std::array<BYTE, max_stored_text_length * 2 + 1> buffer{};
    // Goes in as the capacity, 2049 bytes, and comes back as the size of the data.
    DWORD size = buffer.size();
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text = win::text_from_utf16le(buffer.data(), std::min<std::size_t>(size, buffer.size()));
    // A value stored with a terminating NUL reads the same as one without.
    if (const auto nul = text.find(L'\0'); nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

std::optional<std::uint32_t> read_stored_number(HKEY key, const std::wstring& name)
{
    std::array<BYTE, 4> buffer{};
    DWORD type = REG_NONE;
    DWORD size = buffer.size();
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != buffer.size())
        return std::nullopt;
    // The bytes 01 02 00 00 give 1 + 2 * 256 = 513; stored_number_bytes takes the number apart in
    // the same order.
    return std::uint32_t{buffer[0]} | std::uint32_t{buffer[1]} << 8 | std::uint32_t{buffer[2]} << 16 |
        std::uint32_t{buffer[3]} << 24;
}

std::vector<BYTE> stored_text_bytes(const std::wstring& text)
{
    return win::utf16le_bytes(text, false);
}

std::vector<BYTE> stored_number_bytes(std::uint32_t number)
{
    return {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
            static_cast<BYTE>(number >> 24)};
}

bool write_stored_value(HKEY key, const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes)
{
    return RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

}  // namespace velkor::config
