#pragma once
// New geodatabases: a file geodatabase ("*.gdb" folder, OpenFileGDB) or a
// personal geodatabase (a GeoPackage file).
#include <string>

#include "platform/catalog/gx_entry.h"

class QWidget;

namespace catalog {

// The path a typed name gives in `folder`: the kind's extension once, in
// lower case, however the user typed it ("" for an empty name).
std::wstring new_geodatabase_path(gx_kind kind, const std::wstring& folder, const std::wstring& typed_name);

// Creates the geodatabase at that path; raises _com_error naming the path and
// the reason (a name the file system refuses, a missing folder, an existing
// object). Returns the path.
std::wstring create_geodatabase(gx_kind kind, const std::wstring& folder, const std::wstring& typed_name);

// The whole naming flow: the catalog dialog in save mode under `title` with
// the geodatabase filter of the kind; a name that exists already is refused
// with `refusal` (a warning box captioned `caption`) and nothing is created.
// Returns the created path, or "" when nothing was created.
std::wstring create_geodatabase_interactively(gx_kind kind, const std::wstring& title, const std::wstring& refusal,
                                              const std::wstring& caption, QWidget* owner);

}  // namespace catalog
