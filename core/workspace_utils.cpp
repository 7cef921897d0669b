#include "core/workspace_utils.h"

#include <exception>
#include <stdexcept>

#include "core/path_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/workspace_factory.h"

namespace utils {
namespace {

IFeatureWorkspacePtr open_with(IWorkspaceFactory* factory, const std::wstring& path, long parent_window)
{
    IFeatureWorkspacePtr workspace = factory->OpenFromFile(path, parent_window);
    if (!workspace)
        _com_issue_errorex(E_NOINTERFACE, L"'" + path + L"' holds no feature workspace.");
    return workspace;
}

IWorkspacePtr open_or_create(IWorkspaceFactory* factory, const std::wstring& path, long parent_window)
{
    try {
        return factory->OpenFromFile(path, parent_window);
    } catch (const _com_error&) {
        // Not there yet: it is created below, and Create reports its own failure.
    }
    IWorkspaceNamePtr created = factory->Create(dir_name(path), file_name(path, false), parent_window);
    return INamePtr(created)->Open();
}

}  // namespace

IFeatureWorkspacePtr open_workspace(const std::wstring& path, bool* last_resort, long parent_window)
{
    if (last_resort)
        *last_resort = false;
    // A workspace of the kind tried that another program holds is the one
    // meant: its lock is the answer, not the next kind's "is not" message.
    const auto keep_lock_errors = [](const _com_error& error) {
        if (error.Error() == STG_E_LOCKVIOLATION)
            throw error;
    };
    try {
        return open_with(gdb::new_file_gdb_workspace_factory(), path, parent_window);
    } catch (const _com_error& error) {
        keep_lock_errors(error);
    } catch (const std::runtime_error&) {
        // Not a workspace of this kind: the next kind is tried.
    }
    try {
        return open_with(gdb::new_shapefile_workspace_factory(), path, parent_window);
    } catch (const _com_error& error) {
        keep_lock_errors(error);
    } catch (const std::runtime_error&) {
        // Not a workspace of this kind: the next kind is tried.
    }
    IWorkspaceFactoryPtr personal = gdb::new_access_workspace_factory();
    try {
        return open_with(personal, path, parent_window);
    } catch (const _com_error& error) {
        keep_lock_errors(error);
    } catch (const std::runtime_error&) {
        // Not a workspace of this kind: the next kind is tried.
    }
    // A feature dataset inside a personal geodatabase: the geodatabase is
    // the parent of the path.
    if (last_resort)
        *last_resort = true;
    return open_with(personal, dir_name(path), parent_window);
}

IWorkspacePtr open_or_create_personal_gdb(const std::wstring& path, long parent_window)
{
    return open_or_create(gdb::new_access_workspace_factory(), path, parent_window);
}

IWorkspacePtr open_or_create_file_gdb(const std::wstring& path, long parent_window)
{
    return open_or_create(gdb::new_file_gdb_workspace_factory(), path, parent_window);
}

IWorkspacePtr get_workspace(IDataset* dataset)
{
    if (!dataset)
        return nullptr;
    try {
        return dataset->Workspace();
    } catch (const _com_error&) {
        return nullptr;
    }
}

bool is_being_edited(IWorkspace* workspace)
{
    IWorkspaceEditPtr edit(workspace);
    return edit && edit->IsBeingEdited();
}

bool is_dataset_being_edited(IDataset* dataset)
{
    return is_being_edited(get_workspace(dataset));
}

bool is_same_workspace(IWorkspace* first, IWorkspace* second)
{
    if (!first || !second)
        return false;
    IWorkspaceFactoryPtr first_factory = first->WorkspaceFactory();
    IWorkspaceFactoryPtr second_factory = second->WorkspaceFactory();
    if (!first_factory || !second_factory || first_factory->GetClassID() != second_factory->GetClassID())
        return false;
    return first->PathName() == second->PathName();
}

}  // namespace utils
