#pragma once
// The workspace behind a path, and the kind and edit state of workspaces.
// Every function hands out new references that the caller owns.
#include <string>

#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace.h"

namespace utils {

// The workspace at a folder or geodatabase path. Factories are tried in a
// fixed order: file geodatabase, shapefile folder, personal geodatabase;
// when none takes the path, its parent is opened as a personal geodatabase
// and *last_resort is set (the path named a feature dataset in it). Only a
// failure of that last attempt raises (_com_error).
IFeatureWorkspacePtr open_workspace(const std::wstring& path, bool* last_resort = nullptr, long parent_window = 0);

// Opens the geodatabase at the path, creating it when it does not open.
// Creation failures raise.
IWorkspacePtr open_or_create_personal_gdb(const std::wstring& path, long parent_window = 0);
IWorkspacePtr open_or_create_file_gdb(const std::wstring& path, long parent_window = 0);

// The dataset's workspace; null for a null dataset or when asking fails.
IWorkspacePtr get_workspace(IDataset* dataset);

// The kind of the workspace a dataset name lives in. A null name, a name
// without workspace name or without factory gives false.
bool is_access_workspace(IDatasetName* name);
bool is_access_workspace(IWorkspace* workspace);
bool is_sde_workspace(IDatasetName* name);
bool is_shapefile_workspace(IDatasetName* name);
bool is_shapefile_workspace(IWorkspace* workspace);

// True while an edit session is open on the workspace; false for null and
// for workspaces without edit sessions.
bool is_being_edited(IWorkspace* workspace);
bool is_dataset_being_edited(IDataset* dataset);

// Same factory class and exactly the same path name; false when either is
// null.
bool is_same_workspace(IWorkspace* first, IWorkspace* second);

}  // namespace utils
