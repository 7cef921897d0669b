#pragma once
// Settings values as the registry holds them: typed values as text without a
// terminating NUL, enumerations as 32-bit numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/registry_api.h"

namespace velkor::config {

// The longest stored text that is read back, in UTF-16 code units.
inline constexpr std::size_t max_stored_text_length = 1024;

// The text of the value `name`, whatever its stored type, up to its first NUL;
// nullopt when the value is missing or longer than max_stored_text_length.
std::optional<std::wstring> read_stored_text(HKEY key, const std::wstring& name);

// The number of the REG_DWORD value `name`; nullopt when it is missing, of
// another type or of another size.
std::optional<std::uint32_t> read_stored_number(HKEY key, const std::wstring& name);

std::vector<BYTE> stored_text_bytes(const std::wstring& text);
std::vector<BYTE> stored_number_bytes(std::uint32_t number);

// True when the value was written.
bool write_stored_value(HKEY key, const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes);

}  // namespace velkor::config
