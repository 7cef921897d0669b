#pragma once
// Opening and creating the workspace behind a path, one object per
// workspace on disk: a second open of the same folder or file gives the
// same object, so that an edit session opened by one owner is seen by all.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_kind.h"

class GDALDataset;

namespace gdb {

class FileLock;

// Raises _com_error with a description naming the path and the reason
// (missing, not a dataset of this kind, locked).
IWorkspacePtr open_workspace_at(WorkspaceKind kind, const std::wstring& path);

// While one lives, the workspaces this thread opens are its own: opened
// read-only with a GDAL dataset of their own, beside the one the process
// shares, and never handed to another caller. A worker reading beside the
// window's thread uses one, as a GDAL dataset is not thread-safe.
class OwnWorkspaceOpens {
public:
    OwnWorkspaceOpens();
    ~OwnWorkspaceOpens();
    OwnWorkspaceOpens(const OwnWorkspaceOpens&) = delete;
    OwnWorkspaceOpens& operator=(const OwnWorkspaceOpens&) = delete;

private:
    bool outer_;
};
// Whether the workspace at the path is open in this process, shared by
// every open of it (not a reader's own).
bool is_shared_open(const std::wstring& path);

// "a file geodatabase", "a personal geodatabase (GeoPackage)", ...
std::wstring workspace_kind_text(WorkspaceKind kind);
// True when the path holds a workspace of this kind (nothing is opened).
bool is_workspace_at(WorkspaceKind kind, const std::wstring& path);
// Creates the workspace file or folder; raises when it exists or fails.
std::wstring create_workspace_at(WorkspaceKind kind, const std::wstring& parent, const std::wstring& name);

// "/" for "\" and no trailing separator.
std::wstring normalized_path(const std::wstring& path);

IWorkspaceFactoryPtr factory_of(WorkspaceKind kind);

// The GDAL dataset of the workspace at the path, opened as a workspace
// object opens it; null when it cannot be.
GDALDataset* open_workspace_dataset(WorkspaceKind kind, const std::filesystem::path& path);
// The same, opened read-only; null when it cannot be.
GDALDataset* open_read_only_dataset(WorkspaceKind kind, const std::filesystem::path& path);

// A file geodatabase is read without its lock held, so that a map showing
// it keeps no other run from reading it or writing beside it; its writer
// holds the lock from its first write on. Waits up to the usual time for
// another writer, unless a wait for the same lock gave up lately, then puts
// right what an interrupted edit left. A lock the caller `held` already is
// kept, not waited for: the process would wait for itself.
std::unique_ptr<FileLock> lock_file_gdb_for_writing(const std::filesystem::path& path,
                                                    std::unique_ptr<FileLock> held = nullptr);

}  // namespace gdb
