/*
 * Registers replacements for printf() and format() that run the built-in function on a private
 * in-memory database and turn its silent NULL into an error. Each registered name owns a
 * BuiltInPrintf, which SQLite hands back as user data and deletes with the function. A call takes
 * over the caller's length limit, binds its arguments to a cached statement and passes back the
 * value or the error.
 */
#include "platform/geodatabase/geopackage/bounded_printf.h"

#include <sqlite3.h>

#include <map>
#include <string>

namespace gdb {
namespace {

// The built-in function, reached through a private in-memory connection:
// the watched one's own name now leads here.
class BuiltInPrintf {
public:
    explicit BuiltInPrintf(void (*too_big)()) : too_big_(too_big) {}
    ~BuiltInPrintf()
    {
        // Statements go first: sqlite3_close refuses a connection that still has any.
        for (const auto& [argc, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(memory_);
    }

    // The statement that calls printf() with `argc` parameters; null when
    // it cannot be made.
    sqlite3_stmt* statement(int argc)
    {
        if (!memory_ &&
            sqlite3_open_v2(":memory:", &memory_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            return nullptr;
        // A reference into the map, so a prepare that fails leaves null there and the next call
        // tries again.
        sqlite3_stmt*& statement = statements_[argc];
        if (!statement) {
            // Three arguments give SELECT printf(?,?,?).
            std::string sql = "SELECT printf(?";
            for (int i = 1; i < argc; ++i)
                sql += ",?";
            sql += ")";
            sqlite3_prepare_v2(memory_, sql.c_str(), -1, &statement, nullptr);
        }
        return statement;
    }

    sqlite3* memory() const { return memory_; }
    void tell_too_big() const { too_big_(); }

private:
    void (*too_big_)();
    sqlite3* memory_ = nullptr;
    std::map<int, sqlite3_stmt*> statements_;
};

void bounded_printf(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    auto* built_in = static_cast<BuiltInPrintf*>(sqlite3_user_data(context));
    sqlite3_stmt* statement = built_in->statement(argc);
    if (!statement)
        return sqlite3_result_error_nomem(context);
    // Copied on every call, as a QueryBudget lowers and restores the caller's limit; -1 only reads
    // it.
    sqlite3_limit(built_in->memory(), SQLITE_LIMIT_LENGTH,
                  sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    const int stepped = sqlite3_step(statement);
    if (stepped != SQLITE_ROW) {
        sqlite3_result_error(context, sqlite3_errmsg(built_in->memory()), -1);
    } else if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
        // A format was given: only a text beyond the bound comes back so.
        built_in->tell_too_big();
        sqlite3_result_error_toobig(context);
    } else {
        // SQLite copies the value here, so the reset below cannot take it away.
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

}  // namespace

void bound_printf(sqlite3* db, void (*too_big)())
{
    // Each name gets its own object, as SQLite deletes one per registration, even when registering
    // fails.
    for (const char* name : {"printf", "format"})
        sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   new BuiltInPrintf(too_big), bounded_printf, nullptr, nullptr,
                                   [](void* built_in) { delete static_cast<BuiltInPrintf*>(built_in); });
}

}  // namespace gdb
