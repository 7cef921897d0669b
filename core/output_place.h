#pragma once
// Where a tool's output path puts the new feature class: the workspace of
// its folder, or, for "name.gdb/dataset/class", the feature dataset of a
// file geodatabase (which the workspace opening alone does not reach).
#include <string>

#include "core/output_dataset_staged.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"

namespace velkor {

struct output_place {
    IFeatureWorkspacePtr workspace;
    // Empty unless the class goes into a feature dataset of a file geodatabase.
    std::wstring feature_dataset;
    std::wstring name;
};

// Raises _com_error when the folder holds no workspace.
output_place locate_output(const std::wstring& path);

// The table at the path; null when there is none (or nothing can be opened).
ITablePtr existing_output(const std::wstring& path);

// A simple feature class at the path with the fields (the last geometry
// field is its shape), made under an unfinished name: it takes its own name
// when the caller keeps it, once its rows are written, and an existing
// dataset of that name stays whole under it until then. Raises _com_error
// when creation fails.
utils::staged_output create_output_feature_class(const std::wstring& path, IFields* fields);

}  // namespace velkor
