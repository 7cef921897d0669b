#pragma once
// Whether an output path names a wizard's own source.
#include <string>

#include "platform/com/unknown.h"

namespace velkor {

// Compared without regard to case, with and without the source's file
// extension; false without a source.
bool same_dataset_path(const std::wstring& output_path, IUnknown* source);

}  // namespace velkor
