/*
 * Brings the path to one absolute, normalized form, rules out a write lock held by this process's
 * own open workspace, and only then asks whether the run lock on the file is held.
 */
#include "platform/geodatabase/safety/geopackage_writers.h"

#include <chrono>

#include "platform/com/com_error.h"
#include "platform/geodatabase/safety/geopackage_run_lock.h"
#include "platform/geodatabase/workspace_object.h"

namespace gdb {

bool geopackage_written_elsewhere(const std::filesystem::path& gpkg)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(gpkg, error))
        return false;
    // Both lookups below need one spelling of the path: "a/../b.gpkg" and "b.gpkg" must find the
    // same workspace.
    const std::filesystem::path where = std::filesystem::absolute(gpkg, error).lexically_normal();
    if (error)
        return false;
    // our own session's lock would look like another holder's
    if (IWorkspacePtr open = find_open_workspace(where))
        if (const WorkspaceCore* core = workspace_core_of(open.get()); core && core->holds_write_lock())
            return false;
    return geopackage_run_lock_held(where);
}

}  // namespace gdb
