#pragma once
// Raster workspaces: plain folders. Paths accept "/" and "\". A raster
// workspace also answers IWorkspace, as the data layer's folder workspace of
// the same path.
#include <string>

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

}  // namespace raster
