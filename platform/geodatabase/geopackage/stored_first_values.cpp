#include "platform/geodatabase/geopackage/stored_first_values.h"

#include <exception>

#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/sqlite_prepared.h"
#include "platform/geodatabase/geopackage/stored_key_reader.h"
#include "platform/geodatabase/geopackage/stored_value.h"

namespace gdb {
namespace {

constexpr const char* step_name = "velkor_first_values";

// The scan the step function serves. The value of the row before: rows in
// file order often come in runs of one value, which then skip the taker.
struct Scan {
    FirstValueTaker& taker;
    StoredValue previous;
    std::exception_ptr raised;
};

// What the step function reaches the scan through. SQLite owns it, so that
// a function the connection could not drop while another statement ran
// never points at a finished scan.
struct ScanSlot {
    Scan* scan = nullptr;
};

// A value other than the row before's: looked up, kept when new. Out of
// line, so that the step for a repeated value stays short.
[[gnu::noinline]] void take(sqlite3_context* context, Scan* scan, sqlite3_value* value)
{
    if (!scan) {
        sqlite3_result_error(context, "no scan of first values is running", -1);
        return;
    }
    // Nothing may unwind through SQLite: what the taker raises ends the
    // statement and is raised again once SQLite has returned.
    try {
        if (const char* stop = scan->taker.take(value)) {
            sqlite3_result_error(context, stop, -1);
            return;
        }
        scan->previous.assign(value);
    } catch (...) {
        scan->raised = std::current_exception();
        sqlite3_result_error(context, "the scan of first values failed", -1);
    }
}

// An aggregate step: SQLite calls it for every row without handing each
// row back through sqlite3_step. An error ends the statement early.
void step(sqlite3_context* context, int, sqlite3_value** arguments)
{
    Scan* scan = static_cast<ScanSlot*>(sqlite3_user_data(context))->scan;
    if (!scan || !scan->previous.same(arguments[0]))
        take(context, scan, arguments[0]);
}

void final_step(sqlite3_context* context)
{
    sqlite3_result_null(context);
}

void destroy_slot(void* slot)
{
    delete static_cast<ScanSlot*>(slot);
}

// The step function, reaching `scan` only while this lives.
class ScopedStep {
public:
    ScopedStep(sqlite3* db, Scan& scan) : db_(db), slot_(new ScanSlot{&scan})
    {
        // SQLite destroys the slot itself when this fails.
        if (sqlite3_create_function_v2(db, step_name, 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, slot_, nullptr, &step,
                                       &final_step, &destroy_slot) != SQLITE_OK)
            slot_ = nullptr;
    }
    ~ScopedStep()
    {
        if (!slot_)
            return;
        slot_->scan = nullptr;
        // Refused while another statement of the connection runs: the
        // function then stays, reaching no scan.
        sqlite3_create_function_v2(db_, step_name, 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    ScopedStep(const ScopedStep&) = delete;
    ScopedStep& operator=(const ScopedStep&) = delete;
    bool registered() const { return slot_ != nullptr; }

private:
    sqlite3* db_;
    ScanSlot* slot_;
};

}  // namespace

bool index_gives_distinct_values(sqlite3* db, const std::string& table, const std::string& column)
{
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), nullptr, &collation, nullptr, nullptr,
                                      nullptr) != SQLITE_OK ||
        !collation || sqlite3_stricmp(collation, "BINARY") != 0)
        return false;
    const char* sql = "SELECT 1 FROM pragma_index_list(?1) AS list, pragma_index_xinfo(list.name) AS part "
                      "WHERE list.partial = 0 AND part.seqno = 0 AND part.name = ?2 COLLATE NOCASE "
                      "AND part.coll = 'BINARY' COLLATE NOCASE LIMIT 1";
    const PreparedStatement statement = prepare_statement(db, sql);
    if (!statement)
        return false;
    sqlite3_bind_text(statement.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement.get(), 2, column.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(statement.get()) == SQLITE_ROW;
}

bool scan_first_values(sqlite3* db, const std::string& table, const std::string& column, const RowidRange* rows,
                       FirstValueTaker& taker)
{
    Scan scan{taker, {}, {}};
    const ScopedStep registered(db, scan);
    if (!registered.registered())
        return false;
    // Not through an index holding the column: its order is not the rows'.
    std::string sql = std::string("SELECT ") + step_name + "(" + quoted_sql_name(column) + ") FROM " +
        quoted_sql_name(table) + " NOT INDEXED";
    if (rows && rows->first)
        sql += " WHERE " + quoted_sql_name(rows->rowid) + " >= ?1";
    if (rows && rows->last)
        sql += std::string(rows->first ? " AND " : " WHERE ") + quoted_sql_name(rows->rowid) + " <= ?2";
    const PreparedStatement statement = prepare_statement(db, sql);
    if (!statement)
        return false;
    if (rows && rows->first)
        sqlite3_bind_int64(statement.get(), 1, *rows->first);
    if (rows && rows->last)
        sqlite3_bind_int64(statement.get(), 2, *rows->last);
    const bool read = sqlite3_step(statement.get()) == SQLITE_ROW;
    if (scan.raised)
        std::rethrow_exception(scan.raised);
    return read;
}

template <class Value>
const char* FirstKeys::take_value(const Value& value)
{
    std::uint32_t index = 0;
    if (!key_.read(value, index, values_))
        return "a value not read as the driver reads it";
    if (values_.size() > most_)
        return "more distinct values than asked for";
    return nullptr;
}

const char* FirstKeys::take(sqlite3_value* value)
{
    return take_value(value);
}

const char* FirstKeys::take(const StoredValue& value)
{
    return take_value(value);
}

std::optional<std::vector<VARIANT>> read_first_values(sqlite3* db, const std::string& table, const std::string& column,
                                                      KeyReader& key, std::size_t most)
{
    FirstKeys keys(key, most);
    if (!scan_first_values(db, table, column, nullptr, keys))
        return std::nullopt;
    return std::move(keys.values());
}

}  // namespace gdb
