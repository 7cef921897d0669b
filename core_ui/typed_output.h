#pragma once
// A tool's output path typed into its box instead of chosen with "Select
// File": the place it names, told apart as the save dialog tells its
// locations apart.
#include <optional>
#include <string>

#include "core_ui/simple_tool_dialog.h"

namespace velkor {

// The location, name and storage kind of a typed whole path: a folder (1),
// a GeoPackage (2), a file geodatabase or a feature dataset in one (3).
// Nothing when the path is not whole or its location does not exist; with
// `problem` given, it then says why. A GeoPackage that does not exist yet,
// in a folder that does, is made when `make_geopackage` says so (when the
// output is being taken, not merely looked at), else it is no place yet.
std::optional<chosen_output> typed_output_place(const std::wstring& typed, std::wstring* problem = nullptr,
                                                bool make_geopackage = false);

}  // namespace velkor
