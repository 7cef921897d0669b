#include "platform/geodatabase/stored_first_values.h"

#include <cstring>
#include <memory>

#include "platform/geodatabase/sql_name.h"
#include "platform/geodatabase/stored_key_reader.h"

namespace gdb {
namespace {

constexpr const char* step_name = "velkor_first_values";

// The row before's stored value: rows in file order often come in runs of
// one value, which then skip the lookup.
class PreviousValue {
public:
    bool same(sqlite3_value* value) const
    {
        const int type = sqlite3_value_type(value);
        if (type != type_)
            return false;
        switch (type) {
        case SQLITE_NULL: return true;
        case SQLITE_INTEGER: return sqlite3_value_int64(value) == whole_;
        case SQLITE_FLOAT: return sqlite3_value_double(value) == real_;
        case SQLITE_TEXT: {
            const auto* text = sqlite3_value_text(value);
            const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
            return text && size == text_.size() && std::memcmp(text, text_.data(), size) == 0;
        }
        default: return false;
        }
    }

    void remember(sqlite3_value* value)
    {
        type_ = sqlite3_value_type(value);
        switch (type_) {
        case SQLITE_INTEGER: whole_ = sqlite3_value_int64(value); break;
        case SQLITE_FLOAT: real_ = sqlite3_value_double(value); break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            text_.assign(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
            break;
        }
        default: break;
        }
    }

private:
    int type_ = -1;
    sqlite3_int64 whole_ = 0;
    double real_ = 0;
    std::string text_;
};

struct FirstValues {
    KeyReader& key;
    std::size_t most;
    std::vector<VARIANT> values;
    PreviousValue previous;
};

// What the step function reaches the scan through. SQLite owns it, so that
// a function the connection could not drop while another statement ran
// never points at a finished scan.
struct ScanSlot {
    FirstValues* scan = nullptr;
};

// A value other than the row before's: looked up, kept when new. Out of
// line, so that the step for a repeated value stays short.
[[gnu::noinline]] void take(sqlite3_context* context, FirstValues* scan, sqlite3_value* value)
{
    if (!scan) {
        sqlite3_result_error(context, "no scan of first values is running", -1);
        return;
    }
    std::uint32_t index = 0;
    if (!scan->key.read(value, index, scan->values)) {
        sqlite3_result_error(context, "a value not read as the driver reads it", -1);
        return;
    }
    if (scan->values.size() > scan->most) {
        sqlite3_result_error(context, "more distinct values than asked for", -1);
        return;
    }
    scan->previous.remember(value);
}

// An aggregate step: SQLite calls it for every row without handing each
// row back through sqlite3_step. An error ends the statement early.
void step(sqlite3_context* context, int, sqlite3_value** arguments)
{
    FirstValues* scan = static_cast<ScanSlot*>(sqlite3_user_data(context))->scan;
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
    ScopedStep(sqlite3* db, FirstValues& scan) : db_(db), slot_(new ScanSlot{&scan})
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
    if (sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), nullptr, &collation, nullptr,
                                      nullptr, nullptr) != SQLITE_OK ||
        !collation || sqlite3_stricmp(collation, "BINARY") != 0)
        return false;
    const char* sql = "SELECT 1 FROM pragma_index_list(?1) AS list, pragma_index_xinfo(list.name) AS part "
                      "WHERE list.partial = 0 AND part.seqno = 0 AND part.name = ?2 COLLATE NOCASE "
                      "AND part.coll = 'BINARY' COLLATE NOCASE LIMIT 1";
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared, &sqlite3_finalize);
    sqlite3_bind_text(statement.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement.get(), 2, column.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(statement.get()) == SQLITE_ROW;
}

std::optional<std::vector<VARIANT>> read_first_values(sqlite3* db, const std::string& table, const std::string& column,
                                                      KeyReader& key, std::size_t most)
{
    FirstValues scan{key, most, {}, {}};
    const ScopedStep registered(db, scan);
    if (!registered.registered())
        return std::nullopt;
    const std::string sql =
        std::string("SELECT ") + step_name + "(" + quoted_sql_name(column) + ") FROM " + quoted_sql_name(table);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return std::nullopt;
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared, &sqlite3_finalize);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return std::move(scan.values);
}

}  // namespace gdb
