#pragma once
// The statement that reads a GeoPackage layer's stored shapes past the
// driver: each row's id, its shape blob and, with a key, its key column.
#include <memory>
#include <string>

#include <ogrsf_frmts.h>
#include <sqlite3.h>

namespace gdb {

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// By id (one id bound at a time) when `by_ids`, else every row that meets
// `where` (all rows when it is empty). Null when SQLite refuses it.
Statement prepare_stored_rows(sqlite3* db, OGRLayer& layer, const char* key_column, bool by_ids,
                              const std::string& where);

}  // namespace gdb
