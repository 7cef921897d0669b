#pragma once
// SQLite identifiers built from names we did not choose.
#include <string>

namespace gdb {

// The name as a quoted SQL identifier: embedded quotes are doubled, so no
// name can end the identifier early.
inline std::string quoted_sql_name(const std::string& name)
{
    std::string result = "\"";
    for (const char c : name) {
        result += c;
        if (c == '"')
            result += '"';
    }
    return result + "\"";
}

}  // namespace gdb
