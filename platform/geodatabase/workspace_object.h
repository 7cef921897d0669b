#pragma once
// Workspace objects over a WorkspaceCore, and the list of workspaces open
// in this process (by path) that makes each workspace one object.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {

// A shared workspace is the one every open of its path in this process
// gives; an own one is its opener's alone. The workspace gives `factory`,
// the factory that opened it, as its own.
enum class workspace_sharing { shared, own };
IWorkspacePtr new_workspace_object(std::unique_ptr<WorkspaceCore> core, IWorkspaceFactoryPtr factory,
                                   workspace_sharing sharing = workspace_sharing::shared);
// The core behind one of our workspace objects; null for anything else.
WorkspaceCore* workspace_core_of(IUnknown* workspace);
// Names of the feature datasets of a file geodatabase (feature_dataset.cpp).
std::vector<std::wstring> workspace_feature_datasets(WorkspaceCore& core);

// A counted reference to one of our workspace objects, or null when its
// last reference has gone and it is being destroyed.
IWorkspacePtr reference_unless_gone(IWorkspace* workspace);

// The shared workspace open at the path; null when there is none, or when
// the one there is being destroyed (its entry goes in its destructor).
IWorkspacePtr find_open_workspace(const std::filesystem::path& path);
void register_open_workspace(const std::filesystem::path& path, IWorkspace* workspace);
void unregister_open_workspace(const std::filesystem::path& path, IWorkspace* workspace);

// The datasets of a workspace (workspace_contents.cpp).
IEnumDatasetNamePtr workspace_dataset_names(WorkspaceCore& core, esriDatasetType type);
IEnumDatasetPtr workspace_datasets(WorkspaceCore& core, esriDatasetType type);

}  // namespace gdb
