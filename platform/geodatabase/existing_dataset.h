#pragma once
// The dataset of a name in a workspace, when there is one.
#include <string>

#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/workspace.h"

namespace gdb {

// Null when the workspace opens no table or class of that name; other
// failures (out of memory, a cancelled read) pass through.
IDatasetPtr existing_dataset(IFeatureWorkspace* workspace, const std::wstring& name);

}  // namespace gdb
