#pragma once
// The table or feature class object of a layer: the one already open in
// the workspace, else a new one.
#include <ogrsf_frmts.h>

#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {

class TableCore;

ITablePtr table_object(WorkspaceCore& workspace, OGRLayer& layer);
// The core behind one of our tables; null for any other object.
TableCore* table_core_of(IUnknown* table);
// The table object of a layer name, null when the workspace has none.
ITablePtr find_table_object(WorkspaceCore& workspace, const std::string& layer_name);

}  // namespace gdb
