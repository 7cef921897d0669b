/*
 * Asks the workspace already open on a folder whether its edit session concerns a dataset. One
 * function leaves raising to the workspace core, the other returns the answer; where no core is
 * found, neither has anything to object.
 */
#include "platform/geodatabase/shapefile/edit_session_check.h"

#include "platform/geodatabase/workspace_object.h"

namespace gdb {

void check_outside_edit_session(const std::filesystem::path& folder, const std::wstring& dataset,
                                const std::wstring& what)
{
    const IWorkspacePtr open = find_open_workspace(folder);
    if (const WorkspaceCore* core = workspace_core_of(open.get()))
        core->check_outside_session(dataset, what);
}

bool edited_in_session(const std::filesystem::path& folder, const std::wstring& dataset)
{
    const IWorkspacePtr open = find_open_workspace(folder);
    const WorkspaceCore* core = workspace_core_of(open.get());
    return core && core->session_holds(dataset);
}

}  // namespace gdb
