#pragma once
// Where a dataset path points: the workspace that holds the dataset and its
// name there. Internal to platform_geoprocessing.
#include <functional>
#include <optional>
#include <string>

#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gp {

struct CatalogLocation {
    gdb::WorkspaceKind kind;
    std::wstring workspace;
    // The feature dataset of a file geodatabase path; usually empty.
    std::wstring feature_dataset;
    // In a folder, with its extension when the path has one.
    std::wstring name;
};

// "x.gdb/name", "x.gdb/dataset/name", "x.gpkg/name", "folder/name[.shp]";
// nullopt for an empty path and for deeper paths inside a workspace.
std::optional<CatalogLocation> locate_dataset(const std::wstring& path);

// The workspace of a location; null when it cannot be opened.
IWorkspacePtr open_location_workspace(const CatalogLocation& location);
// The same, with why it cannot be opened in `problem` (a lock among them).
IWorkspacePtr open_workspace_or_reason(const CatalogLocation& location, std::wstring& problem);
// How a workspace is opened: open_location_workspace, or one that hands out
// a workspace it opened before.
using WorkspaceOpener = std::function<IWorkspacePtr(const CatalogLocation&)>;

// The dataset at a path; null when there is none.
ITablePtr open_table_at(const std::wstring& path);
ITablePtr open_table_at(const std::wstring& path, const WorkspaceOpener& open_workspace);
bool dataset_exists_at(const std::wstring& path);
bool dataset_exists_at(const std::wstring& path, const WorkspaceOpener& open_workspace);
// Why the dataset at a path does not open although its files are there (a
// geodatabase that does not open, the .shp or .dbf of a shapefile that does
// not read); "" when they are missing or it opens.
std::wstring unopenable_dataset_problem(const std::wstring& path);
// Whether an output at the path would meet an existing dataset: in a
// folder, any file of a shapefile of that name in any spelling (a lone .dbf,
// a stray .cpg) counts.
bool dataset_name_taken(const std::wstring& path, const WorkspaceOpener& open_workspace);
// Whether two paths name one dataset: the same workspace, and names equal
// ignoring case (and ".shp"/".dbf" in a folder).
bool names_same_dataset(const std::wstring& a, const std::wstring& b);
// Why two paths in one folder of shapefiles whose names differ only in
// case name one dataset, as words; "" when they do not differ so.
std::wstring case_only_difference(const std::wstring& a, const std::wstring& b);
// The same file or folder, comparing canonical paths.
bool same_path(const std::wstring& a, const std::wstring& b);

}  // namespace gp
