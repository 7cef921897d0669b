#pragma once
// Whether a GeoPackage's database itself holds a table: after a commit
// that failed, the driver may still list a table the database took back.
#include <optional>
#include <string>

#include "platform/geodatabase/workspace.h"

namespace gdb {

// True or false for a GeoPackage workspace; nullopt for other workspaces,
// or when the database cannot be asked.
std::optional<bool> database_holds_table(IWorkspace* workspace, const std::wstring& name);

}  // namespace gdb
