#pragma once
// Sweeps that fail today for a fault already known and being mended
// elsewhere. Each entry skips one sweep of the table (a row and a mode; "*"
// for every mode of the row) with the finding's name. Remove an entry once
// its fix is in, and the sweep holds it from then on.
#include <string>
#include <string_view>

namespace velkor::test::explorer {

struct KnownFinding {
    const char* row;
    const char* mode;
    const char* finding;
};

inline constexpr KnownFinding known_findings[] = {
    {"", "", ""},
};

// The finding that keeps the sweep of `row` in `mode` from holding, or null.
inline const char* known_finding(const std::string& row, const std::string& mode)
{
    for (const KnownFinding& known : known_findings)
        if (*known.row && row == known.row && (std::string_view(known.mode) == "*" || mode == known.mode))
            return known.finding;
    return nullptr;
}

}  // namespace velkor::test::explorer
