/*
 * Reads a limit in seconds from an environment variable and falls back to the caller's standard
 * when the text is unusable.
 */
#include "platform/win/seconds_setting.h"

#include <cmath>
#include <cstdlib>

namespace win {

std::chrono::milliseconds seconds_from_environment(const char* name, std::chrono::milliseconds standard)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return standard;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (*end || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e6)
        return standard;
    // Rounded up, so 0.0001 gives 1 ms and not 0.
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

}  // namespace win
