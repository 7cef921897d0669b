#pragma once
// Raster workspaces: plain folders. Paths accept "/" and "\". A raster
// workspace also answers IWorkspace, as the data layer's folder workspace of
// the same path.
#include <string>

#include "platform/geodatabase/name.h"
#include "platform/raster/fwd.h"

namespace raster {

// True for an existing folder.
bool is_raster_workspace(const std::wstring& path);
// The workspace of an existing folder; anything else raises
// STG_E_FILENOTFOUND.
IRasterWorkspace2Ptr open_raster_workspace(const std::wstring& folder);
// Makes the folder `name` inside `parent` (an existing one is kept) and
// opens it.
IRasterWorkspace2Ptr create_raster_workspace(const std::wstring& parent, const std::wstring& name);
// The name of the raster dataset in `file`, which need not exist: its
// folder's workspace name and the file's name.
INamePtr raster_dataset_name(const std::wstring& file);

}  // namespace raster
