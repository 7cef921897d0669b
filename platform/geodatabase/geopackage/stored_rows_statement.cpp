/*
 * Puts together a SELECT over the layer's own table and compiles it on the given connection,
 * handing the compiled statement to the caller to own.
 */
#include "platform/geodatabase/geopackage/stored_rows_statement.h"

#include "platform/geodatabase/geopackage/sql_name.h"

namespace gdb {

Statement prepare_stored_rows(sqlite3* db, OGRLayer& layer, const char* key_column, bool by_ids,
                              const std::string& where)
{
    const std::string fid = layer.GetFIDColumn();
    // The order is fixed: id is column 0, shape 1, key 2. Readers fetch them by number.
    std::string sql = "SELECT " + quoted_sql_name(fid) + ", " + quoted_sql_name(layer.GetGeometryColumn());
    if (key_column)
        sql += ", " + quoted_sql_name(key_column);
    sql += " FROM " + quoted_sql_name(layer.GetName());
    // The where text is dropped when by_ids is set.
    if (by_ids)
        sql += " WHERE " + quoted_sql_name(fid) + " = ?";
    else if (!where.empty())
        sql += " WHERE (" + where + ")";
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    return Statement(prepared);
}

}  // namespace gdb
