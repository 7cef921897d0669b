/*
 * Wraps one prepared statement for its whole life: compiled on construction, bound, stepped or
 * run, read column by column, finalised on destruction. Errors from preparing and stepping meet in
 * one place, which adds the connection's own message. Parameters count from 1, columns from 0.
 */
#include "platform/geodatabase/geopackage/sqlite_statement.h"

#include <sqlite3.h>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db)
{
    // On error SQLite leaves the handle null, so nothing leaks if the constructor throws.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
        fail("prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

void SqliteStatement::fail(const char* doing) const
{
    raise(E_FAIL, L"SQLite could not " + from_utf8(doing) + L" a statement: " + from_utf8(sqlite3_errmsg(db_)));
}

bool SqliteStatement::step()
{
    const int status = sqlite3_step(statement_);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        fail("run");
    return false;
}

void SqliteStatement::run()
{
    const int status = sqlite3_step(statement_);
    // Reset before judging the status, so that a failed statement is not left active; the reset
    // repeats the step's error, which keeps the message for `fail`.
    sqlite3_reset(statement_);
    // A row counts as success too: its values are dropped and no further row is fetched.
    if (status != SQLITE_DONE && status != SQLITE_ROW)
        fail("run");
}

void SqliteStatement::reset()
{
    // Bound values survive a reset.
    sqlite3_reset(statement_);
}

void SqliteStatement::bind(int parameter, std::int64_t value)
{
    sqlite3_bind_int64(statement_, parameter, value);
}

void SqliteStatement::bind_text(int parameter, const std::string& value)
{
    sqlite3_bind_text(statement_, parameter, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind_blob(int parameter, const void* data, int size)
{
    // Not copied, unlike text: the caller keeps `data` alive until the parameter is rebound or the
    // statement finalised.
    sqlite3_bind_blob(statement_, parameter, data, size, SQLITE_STATIC);
}

std::int64_t SqliteStatement::int64_column(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::double_column(int column) const
{
    return sqlite3_column_double(statement_, column);
}

std::string SqliteStatement::text_column(int column) const
{
    const auto* text = sqlite3_column_text(statement_, column);
    // NULL reads as an empty string; `is_null` tells them apart.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

const unsigned char* SqliteStatement::blob_column(int column, std::size_t& size) const
{
    // SQLite owns these bytes: copy them before the next step or reset.
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
    size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return data;
}

bool SqliteStatement::is_null(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void run_sqlite(sqlite3* db, const std::string& sql)
{
    SqliteStatement(db, sql).run();
}

}  // namespace gdb
