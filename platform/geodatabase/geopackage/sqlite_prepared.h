#pragma once
// A prepared statement that finalises itself, for reads that fall back to
// another way when SQLite cannot prepare them: null then, not an error.
#include <memory>
#include <optional>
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

// The first column of the first row as a number (a count, a pragma's
// setting); none when the statement fails or gives no row.
inline std::optional<sqlite3_int64> query_int64(sqlite3* db, const std::string& sql)
{
    const PreparedStatement statement = prepare_statement(db, sql);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

}  // namespace gdb
