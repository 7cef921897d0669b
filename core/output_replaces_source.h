#pragma once
// Whether an output file would take the place of a file its source data is
// read from, so that writing it would replace the data being written out.
#include <string>

#include "platform/com/unknown.h"

namespace utils {

// True when `output` is the GeoPackage, the geodatabase folder or a file in
// it, or one of the shapefile's files that the layer or table `source` is
// read from. False for a source without a data-source path.
bool output_replaces_source(IUnknown* source, const std::wstring& output);

// Why `output` counts as a file of the shapefile `source` is read from
// when its name differs from the shapefile's only in case (another file on
// Linux), as words; "" otherwise.
std::wstring case_only_member(IUnknown* source, const std::wstring& output);

}  // namespace utils
