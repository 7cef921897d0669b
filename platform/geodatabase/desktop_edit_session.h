#pragma once
// The edit session the desktop's Editor and Identify use on a workspace:
// its own (geodatabases), or for a shapefile folder one that works on
// copies of the shapefiles and replaces them on save. Tools do not see the
// latter: a shapefile folder offers no IWorkspaceEdit, and tools write
// shapefiles directly.
#include "platform/geodatabase/workspace.h"

namespace gdb {

// Null for a workspace without edit sessions (a raster folder) or null.
IWorkspaceEditPtr desktop_edit_session(IUnknown* workspace);

}  // namespace gdb
