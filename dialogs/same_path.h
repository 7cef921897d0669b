#pragma once
// Whether an output path names a wizard's own source.
#include <string>

#include "platform/com/unknown.h"

namespace velkor {

// The same place on disk, whatever link, "." or letter case leads there;
// the source's path is taken with and without its file extension. False
// without a source.
bool same_dataset_path(const std::wstring& output_path, IUnknown* source);

}  // namespace velkor
