/*
 * Looks a table up in sqlite_master over the workspace's own SQLite connection, and turns a
 * statement that raises into nullopt rather than false.
 */
#include "platform/geodatabase/geopackage/held_table.h"

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/geopackage/sqlite_statement.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"

namespace gdb {

std::optional<bool> database_holds_table(IWorkspace* workspace, const std::wstring& name)
{
    const WorkspaceCore* core = workspace_core_of(workspace);
    if (!core || core->kind() != WorkspaceKind::GeoPackage)
        return std::nullopt;
    sqlite3* db = core->sqlite_connection();
    if (!db)
        return std::nullopt;
    try {
        // The name must match in case as well, since = compares this column byte by byte; views
        // are not counted.
        SqliteStatement statement(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
        statement.bind_text(1, com::utf8_from_wide(name));
        return statement.step();
    } catch (const _com_error&) {
        return std::nullopt;
    }
}

}  // namespace gdb
