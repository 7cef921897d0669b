#pragma once
// Opening and creating the workspace behind a path, one object per
// workspace on disk: a second open of the same folder or file gives the
// same object, so that an edit session opened by one owner is seen by all.
#include <cstdint>
#include <string>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

// Opens the workspace at the path, of the kind `factory` makes; the
// workspace gives that factory as its own. Raises _com_error with a
// description naming the path and the reason (missing, not a dataset of
// this kind, locked). A factory's OpenFromFile comes here; others open
// through open_workspace_at (workspace_factory.h).
IWorkspacePtr open_workspace(IWorkspaceFactory& factory, WorkspaceKind kind, const std::wstring& path);

// While one lives, the workspaces this thread opens are its own: opened
// read-only with a GDAL dataset of their own, beside the one the process
// shares, and handed only to the opens made while it lives (a second open
// of a path gives the first one's workspace). A worker reading beside the
// window's thread uses one, as a GDAL dataset is not thread-safe.
class OwnWorkspaceOpens {
public:
    OwnWorkspaceOpens();
    ~OwnWorkspaceOpens();
    OwnWorkspaceOpens(const OwnWorkspaceOpens&) = delete;
    OwnWorkspaceOpens& operator=(const OwnWorkspaceOpens&) = delete;

private:
    std::uint64_t outer_;
};
// Whether the workspace at the path is open in this process, shared by
// every open of it (not a reader's own).
bool is_shared_open(const std::wstring& path);
// Files of the workspace at the path were deleted or renamed outside it
// (through the driver or the file system): when it is open in this process,
// shared, it reads its files again, and its tables whose files went are
// deleted, holding none of them open.
void reread_shared_workspace(const std::wstring& path);
// A write of the desktop ended (a command's run, an edit session): each
// shared file geodatabase it wrote outside an edit session reads its files
// read-only again and lets go of its writer's lock (WorkspaceCore::end_write).
void end_finished_writes();

// "a file geodatabase", "a personal geodatabase (GeoPackage)", ...
std::wstring workspace_kind_text(WorkspaceKind kind);
// True when the path holds a workspace of this kind (nothing is opened).
bool is_workspace_at(WorkspaceKind kind, const std::wstring& path);
// Creates the workspace file or folder; raises when it exists or fails.
std::wstring create_workspace_at(WorkspaceKind kind, const std::wstring& parent, const std::wstring& name);

// "/" for "\" and no trailing separator.
std::wstring normalized_path(const std::wstring& path);

}  // namespace gdb
