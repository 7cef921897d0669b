#pragma once
// Output paths from a save dialog's answer (the chosen location's path and
// the typed name), and the storage kind of an output location.
#include <string>

#include "platform/com/unknown.h"

namespace utils {

// File extensions of the two geodatabase kinds.
inline constexpr const wchar_t* personal_gdb_extension = L".gpkg";
inline constexpr const wchar_t* file_gdb_extension = L".gdb";

// location + "/" + name, unchecked.
std::wstring location_name_to_path(const std::wstring& location, const std::wstring& typed_name);
// location + "/" + name without a trailing personal geodatabase extension.
std::wstring geodatabase_name_to_path(const std::wstring& location, const std::wstring& typed_name);
// The path of a new geodatabase: location + "/" + name with `extension`
// exactly once, in lower case, whatever case the user typed it in. "" when
// nothing was typed.
std::wstring new_geodatabase_path(const std::wstring& location, const std::wstring& typed_name,
                                  const std::wstring& extension);

// The storage kind of a location given by its name object: 2 for a personal
// geodatabase, 3 for a file geodatabase (or a feature dataset in either),
// 0 for anything else. Folders (kind 1) are told apart by the catalog.
int storage_type_of_name(IUnknown* location_name);

}  // namespace utils
