#pragma once
// The catalog's last browse location, which the system shares with the
// host's catalog application through the current user's registry.
#include <string>

namespace utils {

// "" when the value is missing, not a string or 260 characters or longer.
std::wstring last_browse_location();
// Stores the location when the catalog's settings key exists; a missing key
// is not created. Never reports a failure.
void set_last_browse_location(const std::wstring& location);

}  // namespace utils
