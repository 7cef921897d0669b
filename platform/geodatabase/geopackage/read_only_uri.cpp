/*
 * Turns a path into a SQLite URI: made absolute, its reserved characters percent-escaped, with the
 * parameters for read-only use appended.
 */
#include "platform/geodatabase/geopackage/read_only_uri.h"

#include <cstdio>

namespace gdb {

std::string read_only_sqlite_uri(const std::filesystem::path& gpkg)
{
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(gpkg).string()) {
        // What a URI's path would end at or decode.
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            // `#` becomes `%23`: three characters and the terminator fill the buffer.
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro&readonly_shm=1";
}

}  // namespace gdb
