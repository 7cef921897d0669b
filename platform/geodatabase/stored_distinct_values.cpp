/*
 * Picks the cheapest way to collect a field's distinct values and gives nullopt when none applies.
 * Other formats go to a single pass over the column, while a GeoPackage is read through the SQLite
 * connection its dataset already holds. There an index suited to DISTINCT decides between a
 * DISTINCT query and a scan of the table, and the same key reader turns stored values into
 * variants on both ways.
 */
#include "platform/geodatabase/stored_distinct_values.h"

#include <memory>
#include <string>

#include <sqlite3.h>

#include "platform/geodatabase/ogr_distinct_values.h"
#include "platform/geodatabase/geopackage/split_first_values.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/sqlite_prepared.h"
#include "platform/geodatabase/geopackage/stored_first_values.h"
#include "platform/geodatabase/geopackage/stored_key_reader.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"

namespace gdb {

std::optional<std::vector<VARIANT>> read_stored_distinct_values(ITable* table, long field, std::size_t most,
                                                                std::uint64_t least_bytes_to_read_in_halves)
{
    TableCore* core = table_core_of(table);
    if (!core || core->deleted() || !core->workspace().has_dataset())
        return std::nullopt;
    if (core->workspace().kind() != WorkspaceKind::GeoPackage)
        return read_distinct_values_in_one_pass(*core, field, most);
    std::unique_ptr<KeyReader> key = KeyReader::of(*core, field);
    auto* db = static_cast<sqlite3*>(core->workspace().dataset().GetInternalHandle("SQLITE_HANDLE"));
    if (!key || !db)
        return std::nullopt;
    // Rows an update still holds reach the file before it is read past the layer.
    core->write_held_rows();
    const std::string table_name = core->layer().GetName();
    const std::string column = key->column_name();
    if (!index_gives_distinct_values(db, table_name, column))
        return read_first_values_in_halves(db, table_name, column, *key, most, least_bytes_to_read_in_halves);
    // One value beyond the limit is enough to tell that there are too many: with most at 100 the
    // query stops at 101 rows, and the size check after the loop then gives nullopt.
    const std::string sql = "SELECT DISTINCT " + quoted_sql_name(column) + " FROM " + quoted_sql_name(table_name) +
        " LIMIT " + std::to_string(most + 1);
    const PreparedStatement statement = prepare_statement(db, sql);
    if (!statement)
        return std::nullopt;
    std::vector<VARIANT> values;
    int status;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::uint32_t index = 0;
        if (!key->read(statement.get(), 0, index, values))
            return std::nullopt;
    }
    // The loop also ends on an error, so anything but SQLITE_DONE discards the values gathered so
    // far instead of returning an incomplete list.
    if (status != SQLITE_DONE || values.size() > most)
        return std::nullopt;
    return values;
}

}  // namespace gdb
