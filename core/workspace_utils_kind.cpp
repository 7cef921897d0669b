// Workspace kinds are the class ids of their factories.
#include "core/workspace_utils.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/workspace_factory.h"

namespace utils {
namespace {

// Follows the dataset name to its workspace name and from there to the factory, whose class id
// decides.
bool factory_of_name_is(IDatasetName* name, const CLSID& factory_class)
{
    if (!name)
        return false;
    IWorkspaceNamePtr workspace_name = name->WorkspaceName();
    if (!workspace_name)
        return false;
    IWorkspaceFactoryPtr factory;
    // A factory that cannot be obtained counts as another kind. Only this call is covered: COM
    // errors from WorkspaceName or GetClassID go on to the caller.
    try {
        factory = workspace_name->WorkspaceFactory();
    } catch (const _com_error&) {
        return false;
    }
    return factory && factory->GetClassID() == factory_class;
}

// For an open workspace the factory is asked for directly. Unlike factory_of_name_is it catches
// nothing, so a COM error from the workspace reaches the caller instead of giving false.
bool factory_is(IWorkspace* workspace, const CLSID& factory_class)
{
    if (!workspace)
        return false;
    IWorkspaceFactoryPtr factory = workspace->WorkspaceFactory();
    return factory && factory->GetClassID() == factory_class;
}

}  // namespace

bool is_access_workspace(IDatasetName* name)
{
    return factory_of_name_is(name, gdb::CLSID_AccessWorkspaceFactory);
}

bool is_sde_workspace(IDatasetName* name)
{
    return factory_of_name_is(name, gdb::CLSID_SdeWorkspaceFactory);
}

bool is_shapefile_workspace(IDatasetName* name)
{
    return factory_of_name_is(name, gdb::CLSID_ShapefileWorkspaceFactory);
}

bool is_shapefile_workspace(IWorkspace* workspace)
{
    return factory_is(workspace, gdb::CLSID_ShapefileWorkspaceFactory);
}

bool is_access_workspace(IWorkspace* workspace)
{
    return factory_is(workspace, gdb::CLSID_AccessWorkspaceFactory);
}

}  // namespace utils
