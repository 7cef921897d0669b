#pragma once
// Creating tables, feature classes and feature datasets in a workspace.
#include <string>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {

// Whether a GeoPackage's contents list the layer name (as SQLite compares
// names, without regard to ASCII case) when no layer of it opens: a damage
// the driver would meet with SQLite's own words; and the words that say so.
bool listed_without_table(WorkspaceCore& workspace, const std::string& layer);
std::wstring listed_without_table_text(const std::wstring& name);

// The OID field of the set names the id column; the geometry field (the
// one named shape_field_name, else the first) gives type, Z, M and spatial
// reference. Polyline and polygon classes in geodatabases get the
// maintained Shape_Length (and Shape_Area) fields when the set lacks them.
IFeatureClassPtr create_feature_class(WorkspaceCore& workspace, const std::wstring& name, IFields* fields,
                                      const std::wstring& shape_field_name, const std::wstring& feature_dataset);
ITablePtr create_table(WorkspaceCore& workspace, const std::wstring& name, IFields* fields);
IFeatureDatasetPtr create_feature_dataset(WorkspaceCore& workspace, const std::wstring& name, ISpatialReference* sr);

}  // namespace gdb
