#pragma once
// Creating and opening the tables and feature classes that tools write,
// given by full path ("folder/roads.shp", "city.gdb/roads") or by name
// object.
#include <string>

#include "core/output_dataset_staged.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/table.h"

namespace utils {

// A simple feature class at the path with the fields; its shape field is
// the last geometry field. It is made under a name that shows it is
// unfinished and takes its own name when the caller keeps it, once its rows
// are written; not kept, it is deleted. An existing dataset of that name
// gives nothing unless `overwrite` is set; then it keeps its name, whole,
// until the new one is kept. Creation failures raise (_com_error). When the
// path's folder is a feature dataset of a personal geodatabase, the class is
// created inside it.
staged_output create_feature_class_at_path(const std::wstring& path, IFields* fields, bool overwrite);
// The same for a table; tables are always created in the workspace itself.
staged_output create_table_at_path(const std::wstring& path, IFields* fields, bool overwrite);

// "The folder '...' cannot be written." when this process may not write
// where the dataset at the path would go; "" when it may.
std::wstring unwritable_output_text(const std::wstring& path);
// Raises velkor::exception with that text when there is one.
void refuse_unwritable_output(const std::wstring& path);

// A window creating the dataset at `path` does not wait, as tools do, for
// another program's writes to the GeoPackage that would hold it: raises
// velkor::exception "The GeoPackage '…' is being edited by another program…"
// at once. Nothing for other workspaces or a free file.
void refuse_geopackage_being_edited(const std::wstring& path);

// The dataset named by the last component in the workspace of the folder.
// Null when either part is empty; failures to open raise.
IFeatureClassPtr open_feature_class(const std::wstring& path);
ITablePtr open_table(const std::wstring& path);

// The output feature class of a geoprocessing tool. `fields` is replaced by
// the field checker's corrected set before the class is created in the
// named workspace (or in the feature dataset the name places it in).
IFeatureClassPtr create_feature_class(IDatasetName* output_name, IFieldsPtr& fields);

}  // namespace utils
