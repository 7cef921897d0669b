#pragma once
// A written class read back by GDAL apart from the workspace that wrote it:
// some drivers let a write that did not fit (a full disk) pass unreported,
// and the damage shows only when the data is read again.
#include "platform/geodatabase/workspace.h"

namespace velkor {

// Raises velkor::exception naming the class and the cause when GDAL, opening
// the class's container afresh, reports an error reading it or counts other
// than `written` features.
void check_read_back(IFeatureClass* output, long long written);

// "" when GDAL opens the container at `path` afresh and reads every class's
// definition without an error; else GDAL's cause.
std::wstring container_read_failure(const std::wstring& path);

}  // namespace velkor
