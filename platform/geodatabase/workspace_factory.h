#pragma once
// The workspace factories and their class ids. A workspace's kind is the
// class id of its factory.
#include <string>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

// File geodatabase: a folder "*.gdb" (OpenFileGDB).
extern const CLSID CLSID_FileGDBWorkspaceFactory;
// Folder of shapefiles and dBASE tables.
extern const CLSID CLSID_ShapefileWorkspaceFactory;
// Personal geodatabase: a GeoPackage file "*.gpkg".
extern const CLSID CLSID_AccessWorkspaceFactory;
// Server geodatabases: never available here; opening always fails.
extern const CLSID CLSID_SdeWorkspaceFactory;
// Folder of raster files.
extern const CLSID CLSID_RasterWorkspaceFactory;

IWorkspaceFactoryPtr new_file_gdb_workspace_factory();
IWorkspaceFactoryPtr new_shapefile_workspace_factory();
IWorkspaceFactoryPtr new_access_workspace_factory();
IWorkspaceFactoryPtr new_sde_workspace_factory();
IWorkspaceFactoryPtr new_raster_workspace_factory();
// The factory of a class id above; null for any other.
IWorkspaceFactoryPtr new_workspace_factory(const CLSID& clsid);
// The factory of workspaces of the kind.
IWorkspaceFactoryPtr factory_of(WorkspaceKind kind);

// Opens the workspace at the path through the factory of its kind; raises
// as open_workspace (workspace_open.h) does.
IWorkspacePtr open_workspace_at(WorkspaceKind kind, const std::wstring& path);

// Class ids of the classes new tables and feature classes get.
extern const CLSID CLSID_Object;
extern const CLSID CLSID_Feature;

}  // namespace gdb
