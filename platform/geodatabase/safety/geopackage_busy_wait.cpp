#include "platform/geodatabase/safety/geopackage_busy_wait.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gdb {

std::chrono::milliseconds geopackage_busy_wait()
{
    constexpr std::chrono::milliseconds standard{60000};
    const char* text = std::getenv("VELKOR_BUSY_WAIT_SECONDS");
    if (!text || !*text)
        return standard;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (*end || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e6)
        return standard;
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

std::wstring busy_wait_text(std::chrono::milliseconds wait)
{
    wchar_t text[48];
    std::swprintf(text, sizeof text / sizeof *text, L"%g seconds", static_cast<double>(wait.count()) / 1000);
    return text;
}

}  // namespace gdb
