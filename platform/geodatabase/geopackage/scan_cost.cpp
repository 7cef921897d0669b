#include "platform/geodatabase/geopackage/scan_cost.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/sqlite_prepared.h"

namespace gdb {
namespace {

// Rows looked at for their mean size: a seek each.
constexpr int sampled_rows = 16;

// The stored bytes of a row and of its columns up to `column`, near
// enough: the length of each value, numbers as text. A blob's length comes
// from the record's header without reading the blob.
struct RowSizeSql {
    std::string stored;
    std::string reached;
};

std::optional<RowSizeSql> row_size_sql(sqlite3* db, const std::string& table, const std::string& column)
{
    const PreparedStatement columns =
        prepare_statement(db, "SELECT name, name = ?2 COLLATE NOCASE FROM pragma_table_info(?1) ORDER BY cid");
    if (!columns)
        return std::nullopt;
    sqlite3_bind_text(columns.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(columns.get(), 2, column.c_str(), -1, SQLITE_TRANSIENT);
    RowSizeSql sql;
    bool reached = false;
    int status;
    while ((status = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        sql.stored += (sql.stored.empty() ? "" : " + ") + std::string("coalesce(length(") +
            quoted_sql_name(name ? name : "") + "), 0)";
        if (!reached)
            sql.reached = sql.stored;
        reached = reached || sqlite3_column_int(columns.get(), 1);
    }
    if (status != SQLITE_DONE || !reached)
        return std::nullopt;
    return sql;
}

// The mean bytes read to reach the column's value in rows spread evenly
// over the span. A row larger than its page keeps at least `least_local`
// bytes there and the rest on overflow pages, read as far as the value.
std::optional<double> mean_bytes_read(sqlite3* db, const std::string& table, const std::string& column,
                                      const RowidRange& rows, double page_size)
{
    const std::optional<RowSizeSql> size = row_size_sql(db, table, column);
    if (!size)
        return std::nullopt;
    const std::string rowid = quoted_sql_name(rows.rowid);
    const PreparedStatement sample =
        prepare_statement(db,
                          "SELECT " + size->stored + ", " + size->reached + " FROM " + quoted_sql_name(table) +
                              " WHERE " + rowid + " >= ?1 ORDER BY " + rowid + " LIMIT 1");
    if (!sample)
        return std::nullopt;
    // SQLite's largest and smallest share of a table row on its leaf page.
    const double most_local = page_size - 35;
    const double least_local = (page_size - 12) * 32 / 255 - 23;
    const auto span = static_cast<unsigned __int128>(static_cast<std::uint64_t>(*rows.last) -
                                                     static_cast<std::uint64_t>(*rows.first));
    double bytes = 0;
    int found = 0;
    for (int i = 0; i < sampled_rows; ++i) {
        const auto offset = static_cast<std::uint64_t>(span * (2 * i + 1) / (2 * sampled_rows));
        sqlite3_reset(sample.get());
        sqlite3_bind_int64(sample.get(), 1,
                           static_cast<sqlite3_int64>(static_cast<std::uint64_t>(*rows.first) + offset));
        const int status = sqlite3_step(sample.get());
        if (status == SQLITE_DONE)
            continue;
        if (status != SQLITE_ROW)
            return std::nullopt;
        const auto stored = static_cast<double>(sqlite3_column_int64(sample.get(), 0));
        const auto reached = static_cast<double>(sqlite3_column_int64(sample.get(), 1));
        bytes += stored <= most_local ? stored : std::max(reached, least_local);
        ++found;
    }
    return found ? bytes / found : 0.0;
}

}  // namespace

bool scan_reads_at_least(sqlite3* db, const std::string& table, const std::string& column, const RowidRange& rows,
                         std::uint64_t least_bytes)
{
    if (!rows.first || !rows.last || *rows.last < *rows.first)
        return false;
    const double row_count =
        static_cast<double>(static_cast<std::uint64_t>(*rows.last) - static_cast<std::uint64_t>(*rows.first)) + 1;
    const double least = static_cast<double>(least_bytes);
    const double row_work = row_count * static_cast<double>(row_cost_in_bytes);
    if (row_work >= least)
        return true;
    // No table holds more bytes than the file: a small file needs no sample.
    const std::optional<sqlite3_int64> pages = query_int64(db, "PRAGMA main.page_count");
    const std::optional<sqlite3_int64> page_size = query_int64(db, "PRAGMA main.page_size");
    if (!pages || !page_size || *page_size <= 0)
        return false;
    const double file_bytes = static_cast<double>(*pages) * static_cast<double>(*page_size);
    if (row_work + file_bytes < least)
        return false;
    const std::optional<double> mean = mean_bytes_read(db, table, column, rows, static_cast<double>(*page_size));
    return mean && row_work + std::min(row_count * *mean, file_bytes) >= least;
}

}  // namespace gdb
