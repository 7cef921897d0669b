#include "platform/geodatabase/geopackage/split_first_values.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "platform/geodatabase/geopackage/scan_cost.h"
#include "platform/geodatabase/geopackage/second_reader.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/sqlite_prepared.h"
#include "platform/geodatabase/geopackage/stored_first_values.h"
#include "platform/geodatabase/geopackage/stored_value.h"

namespace gdb {
namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The values of the second half as stored, each once, in the order met.
// Compared as KeyReader compares them, so that more than `most` here means
// more than `most` keys.
class CopiedFirstValues final : public FirstValueTaker {
public:
    explicit CopiedFirstValues(std::size_t most) : most_(most) {}

    const char* take(sqlite3_value* value) override
    {
        bool added = false;
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL: added = !std::exchange(null_seen_, true); break;
        case SQLITE_INTEGER: added = whole_.insert(sqlite3_value_int64(value)).second; break;
        case SQLITE_FLOAT: added = real_.insert(sqlite3_value_double(value)).second; break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            added = text_.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))).second;
            break;
        }
        default: refused_ = true; return "a value not read as the driver reads it";
        }
        if (!added)
            return nullptr;
        if (values_.size() == most_) {
            refused_ = true;
            return "more distinct values than asked for";
        }
        values_.emplace_back(value);
        return nullptr;
    }

    // Whether the scan stopped on a value that makes the whole read fail.
    bool refused() const { return refused_; }
    const std::vector<StoredValue>& values() const { return values_; }

private:
    std::size_t most_;
    bool refused_ = false;
    bool null_seen_ = false;
    std::unordered_set<sqlite3_int64> whole_;
    std::unordered_set<double> real_;
    std::unordered_set<std::string> text_;
    std::vector<StoredValue> values_;
};

// The second half read on its own connection in a thread of its own, from
// construction on. Destruction stops the read and waits for the thread.
class SecondHalf {
public:
    enum class Outcome { read, refused, failed };

    SecondHalf(Connection db, std::string table, std::string column, RowidRange rows, std::size_t most)
        : db_(std::move(db)), values_(most),
          thread_([this, table = std::move(table), column = std::move(column), rows = std::move(rows)] {
              try {
                  read_ = scan_first_values(db_.get(), table, column, &rows, values_);
              } catch (...) {
                  raised_ = std::current_exception();
              }
          })
    {
    }

    ~SecondHalf()
    {
        if (!thread_.joinable())
            return;
        sqlite3_interrupt(db_.get());
        thread_.join();
    }

    SecondHalf(const SecondHalf&) = delete;
    SecondHalf& operator=(const SecondHalf&) = delete;

    // Waits for the read; raises what it raised.
    Outcome finish()
    {
        thread_.join();
        if (raised_)
            std::rethrow_exception(raised_);
        return read_ ? Outcome::read : values_.refused() ? Outcome::refused : Outcome::failed;
    }

    const std::vector<StoredValue>& values() const { return values_.values(); }

private:
    Connection db_;
    CopiedFirstValues values_;
    bool read_ = false;
    std::exception_ptr raised_;
    std::thread thread_;
};

// A read transaction on `db`: from the first read on, no other connection
// can commit (in rollback-journal mode) until it ends.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db)
        : db_(db), begun_(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
    {
    }
    ~ReadTransaction()
    {
        // Nothing was written: a failed COMMIT leaves only the lock to drop.
        if (begun_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    bool begun() const { return begun_; }

private:
    sqlite3* db_;
    bool begun_;
};

// A name for the rowid that no column of the table takes.
std::optional<std::string> free_rowid_name(sqlite3* db, const std::string& table)
{
    const PreparedStatement taken =
        prepare_statement(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
    if (!taken)
        return std::nullopt;
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        sqlite3_reset(taken.get());
        sqlite3_bind_text(taken.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(taken.get(), 2, name, -1, SQLITE_STATIC);
        const int status = sqlite3_step(taken.get());
        if (status == SQLITE_DONE)
            return name;
        if (status != SQLITE_ROW)
            return std::nullopt;
    }
    return std::nullopt;
}

// The first and last rowid; nullopt for an empty table or one without rowids.
std::optional<RowidRange> rowid_bounds(sqlite3* db, const std::string& table, const std::string& rowid)
{
    const std::string from = " FROM " + quoted_sql_name(table) + ")";
    const PreparedStatement bounds = prepare_statement(db,
                                                       "SELECT (SELECT min(" + quoted_sql_name(rowid) + ")" + from +
                                                           ", (SELECT max(" + quoted_sql_name(rowid) + ")" + from);
    if (!bounds || sqlite3_step(bounds.get()) != SQLITE_ROW || sqlite3_column_type(bounds.get(), 0) != SQLITE_INTEGER)
        return std::nullopt;
    return RowidRange{rowid, sqlite3_column_int64(bounds.get(), 0), sqlite3_column_int64(bounds.get(), 1)};
}

std::uint64_t span_of(const RowidRange& rows)
{
    return static_cast<std::uint64_t>(*rows.last) - static_cast<std::uint64_t>(*rows.first);
}

// A read-only connection to `file`, memory mapped as `db` is.
Connection open_reader(sqlite3* db, const char* file)
{
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(file, &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection reader(opened, &sqlite3_close);
    const PreparedStatement mapped = prepare_statement(db, "PRAGMA main.mmap_size");
    if (status != SQLITE_OK || !mapped || sqlite3_step(mapped.get()) != SQLITE_ROW)
        return Connection(nullptr, &sqlite3_close);
    const std::string map = "PRAGMA mmap_size=" + std::to_string(sqlite3_column_int64(mapped.get(), 0));
    if (sqlite3_exec(reader.get(), map.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return Connection(nullptr, &sqlite3_close);
    return reader;
}

}  // namespace

std::optional<std::vector<VARIANT>> read_first_values_in_halves(sqlite3* db, const std::string& table,
                                                                const std::string& column, KeyReader& key,
                                                                std::size_t most, std::uint64_t least_bytes)
{
    // The size first: most tables are too small to pay for a second reader.
    const std::optional<std::string> rowid = free_rowid_name(db, table);
    const std::optional<RowidRange> estimate = rowid ? rowid_bounds(db, table, *rowid) : std::nullopt;
    const char* file = sqlite3_db_filename(db, "main");
    if (!estimate || !sqlite3_get_autocommit(db) || !scan_reads_at_least(db, table, column, *estimate, least_bytes) ||
        !second_reader_possible(db, file))
        return read_first_values(db, table, column, key, most);
    // Held until the second half is read: both halves see the same rows.
    const ReadTransaction transaction(db);
    const std::optional<RowidRange> all = transaction.begun() ? rowid_bounds(db, table, *rowid) : std::nullopt;
    Connection reader = all && span_of(*all) > 0 ? open_reader(db, file) : Connection(nullptr, &sqlite3_close);
    if (!reader)
        return read_first_values(db, table, column, key, most);

    const std::uint64_t span = span_of(*all);
    const auto middle = static_cast<sqlite3_int64>(static_cast<std::uint64_t>(*all->first) + span / 2 + 1);
    // The outer ends open: in the snapshot no row lies before the first
    // rowid or after the last, and the second half then reads to its end
    // without comparing rowids.
    const RowidRange first_half{*rowid, std::nullopt, middle - 1};
    const RowidRange second_half{*rowid, middle, std::nullopt};
    std::optional<SecondHalf> second;
    try {
        second.emplace(std::move(reader), table, column, second_half, most);
    } catch (const std::system_error&) {
        // No thread to be had: one pass does it all.
        return read_first_values(db, table, column, key, most);
    }
    FirstKeys keys(key, most);
    if (!scan_first_values(db, table, column, &first_half, keys))
        return std::nullopt;
    switch (second->finish()) {
    case SecondHalf::Outcome::refused: return std::nullopt;
    case SecondHalf::Outcome::failed:
        // Busy, interrupted or unreadable there: read it here instead.
        if (!scan_first_values(db, table, column, &second_half, keys))
            return std::nullopt;
        break;
    case SecondHalf::Outcome::read:
        for (const StoredValue& value : second->values())
            if (keys.take(value))
                return std::nullopt;
        break;
    }
    return std::move(keys.values());
}

}  // namespace gdb
