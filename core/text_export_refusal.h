#pragma once
// Where a table's text export may be written: the one check shared by the
// desktop's Export Table to Text and the command line's tool.
#include <string>

#include "platform/com/unknown.h"

namespace velkor {

// Why the text of `source` (a layer or table) may not be written at
// `output`, as a message; empty when it may. Refused: a file the source is
// read from (its GeoPackage, geodatabase or any of its shapefile's files),
// a file no export replaces (carto::kept_file_refusal) and anything at the
// name that is not a regular file (a folder, a device, a pipe or a socket,
// also through a link), whatever the user allowed to be replaced.
std::wstring text_export_refusal(IUnknown* source, const std::wstring& output);

}  // namespace velkor
