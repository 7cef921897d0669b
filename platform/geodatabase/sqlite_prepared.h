#pragma once
// A prepared statement that finalises itself, for reads that fall back to
// another way when SQLite cannot prepare them: null then, not an error.
#include <memory>
#include <string>

#include <sqlite3.h>

namespace gdb {

using PreparedStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

inline PreparedStatement prepare_statement(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        prepared = nullptr;
    }
    return PreparedStatement(prepared, &sqlite3_finalize);
}

}  // namespace gdb
