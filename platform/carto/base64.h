#pragma once
// Bytes as text inside persisted records (standard alphabet, with padding).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carto {

std::wstring to_base64(const std::vector<std::uint8_t>& bytes);
// nullopt for text that is not well-formed base64.
std::optional<std::vector<std::uint8_t>> from_base64(std::wstring_view text);

}  // namespace carto
