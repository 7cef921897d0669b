#pragma once
// What the catalog tab remembers for the user: the last catalog location
// and the preview pane's height, under HKCU "SOFTWARE\Kaltera\CatalogTab".
#include <optional>
#include <string>

namespace velkor::catalog_settings {

// At most this many characters of a location are stored and read.
inline constexpr std::size_t location_limit = 1023;

// "" when none is stored (or the stored value is no text).
std::wstring load_location();
// Nothing is written for an empty location; failures are ignored.
void save_location(const std::wstring& location);

std::optional<int> load_preview_height();
void save_preview_height(int pixels);

}  // namespace velkor::catalog_settings
