#pragma once
// Workspace objects over a WorkspaceCore, and the list of workspaces open
// in this process (by path) that makes each workspace one object.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {

// The opens that share a workspace: the process's, where every open of a
// path gives the one workspace, or those made within one OwnWorkspaceOpens
// (workspace_open.h), which share theirs only among themselves.
using open_circle = std::uint64_t;
inline constexpr open_circle process_circle = 0;
// The workspace gives `factory`, the factory that opened it, as its own.
IWorkspacePtr new_workspace_object(std::unique_ptr<WorkspaceCore> core, IWorkspaceFactoryPtr factory,
                                   open_circle circle = process_circle);
// The core behind one of our workspace objects; null for anything else.
WorkspaceCore* workspace_core_of(IUnknown* workspace);
// Names of the feature datasets of a file geodatabase (feature_dataset.cpp).
std::vector<std::wstring> workspace_feature_datasets(WorkspaceCore& core);

// A counted reference to one of our workspace objects, or null when its
// last reference has gone and it is being destroyed.
IWorkspacePtr reference_unless_gone(IWorkspace* workspace);

// The workspace of the circle open at the path (the process's shared one
// unless told); null when there is none, or when the one there is being
// destroyed (its entry goes in its destructor).
IWorkspacePtr find_open_workspace(const std::filesystem::path& path, open_circle circle = process_circle);
void register_open_workspace(const std::filesystem::path& path, IWorkspace* workspace,
                             open_circle circle = process_circle);
void unregister_open_workspace(const std::filesystem::path& path, IWorkspace* workspace,
                               open_circle circle = process_circle);

// The datasets of a workspace (workspace_contents.cpp).
IEnumDatasetNamePtr workspace_dataset_names(WorkspaceCore& core, esriDatasetType type);
IEnumDatasetPtr workspace_datasets(WorkspaceCore& core, esriDatasetType type);

}  // namespace gdb
