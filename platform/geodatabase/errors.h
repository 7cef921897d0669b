#pragma once
// Raising the platform's errors from this library: a _com_error with a
// description that names what failed, plus GDAL's own reason when there is
// one.
#include <string>

#include "platform/com/hresult.h"
#include "platform/com/system_error_text.h"

namespace gdb {

[[noreturn]] void raise(HRESULT hr, const std::wstring& description);

// The system's words for an errno value ("No space left on device").
using com::system_error_text;

// Raises with description + ": " + GDAL's last error message (when it has
// one), then clears GDAL's error state. SQLite's "database is locked" is
// told as what it means.
[[noreturn]] void raise_gdal(HRESULT hr, const std::wstring& description);

// Keeps GDAL quiet on this thread for the scope (its messages go into our
// errors instead of stderr) and starts from a clean error state. Cheap
// enough for every row: one error handler, installed on first use, drops
// the messages of threads inside a scope and passes on all others.
class GdalErrorScope {
public:
    GdalErrorScope();
    ~GdalErrorScope();
    GdalErrorScope(const GdalErrorScope&) = delete;
    GdalErrorScope& operator=(const GdalErrorScope&) = delete;

private:
    int& quiet_scopes_;  // of this thread
};

}  // namespace gdb
