#pragma once
// One prepared statement on a connection someone else owns (GDAL's).
#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace gdb {

class SqliteStatement {
public:
    // Raises with the connection's message when the SQL does not prepare.
    SqliteStatement(sqlite3* db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // True while a row is there to read; raises on an error.
    bool step();
    // Runs a statement that returns no rows, then makes it ready again.
    void run();
    void reset();

    void bind(int parameter, std::int64_t value);
    void bind_text(int parameter, const std::string& value);
    void bind_blob(int parameter, const void* data, int size);

    std::int64_t int64_column(int column) const;
    double double_column(int column) const;
    std::string text_column(int column) const;
    // Valid until the next step.
    const unsigned char* blob_column(int column, std::size_t& size) const;
    bool is_null(int column) const;

private:
    [[noreturn]] void fail(const char* doing) const;

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Runs SQL that returns no rows.
void run_sqlite(sqlite3* db, const std::string& sql);

}  // namespace gdb
