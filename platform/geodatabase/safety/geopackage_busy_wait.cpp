/*
 * Reads the busy wait limit from the environment and puts a limit into words.
 */
#include "platform/geodatabase/safety/geopackage_busy_wait.h"

#include <cstdio>

#include "platform/win/seconds_setting.h"

namespace gdb {

std::chrono::milliseconds geopackage_busy_wait()
{
    return win::seconds_from_environment("VELKOR_BUSY_WAIT_SECONDS", std::chrono::milliseconds(60000));
}

std::wstring busy_wait_text(std::chrono::milliseconds wait)
{
    wchar_t text[48];
    // %g drops trailing zeros, so 1500 ms gives "1.5 seconds".
    std::swprintf(text, sizeof text / sizeof *text, L"%g seconds", static_cast<double>(wait.count()) / 1000);
    return text;
}

}  // namespace gdb
