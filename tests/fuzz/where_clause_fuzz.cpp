// User where-clause text: whatever the check lets through stays inside its
// brackets. The clause is run in SQLite as "(clause) AND 0" over a table with
// rows: a clause that closed its bracket could make that true.
#include <sqlite3.h>

#include <cstdlib>
#include <memory>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/where_clause.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

struct Database {
    sqlite3* db = nullptr;
    Database()
    {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK)
            std::abort();
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_progress_handler(
            db, 1000, [](void* steps) { return ++*static_cast<int*>(steps) > 1000 ? 1 : 0; }, &steps);
        sqlite3_exec(db, "CREATE TABLE t(a, b, \"c d\"); INSERT INTO t VALUES (1, 'x', 2.5), (2, 'y', NULL);", nullptr,
                     nullptr, nullptr);
    }
    ~Database() { sqlite3_close(db); }
    int steps = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring where = velkor::fuzz::wide_text(velkor::fuzz::bytes_of(data, size));
    try {
        gdb::check_where_clause(where);
    } catch (const _com_error&) {
        return 0;
    }
    static Database database;
    database.steps = 0;
    const std::string sql = "SELECT count(*) FROM t WHERE (" + com::utf8_from_wide(where) + ") AND 0";
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(database.db, sql.c_str(), -1, &statement, &tail) != SQLITE_OK)
        return 0;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
    while (*tail == ' ' || *tail == '\t' || *tail == '\n' || *tail == '\r')
        ++tail;
    if (*tail != '\0')
        std::abort();  // a second statement got through
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) != 0)
        std::abort();  // the clause reached outside its brackets
    return 0;
}
