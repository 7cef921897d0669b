#pragma once
// Path splitting, file tests and folder removal on wide-string paths. The
// splitters take "\" and "/" alike as separators, since stored settings and
// users give either.
#include <string>

namespace utils {

// Removes the folder and everything in it. Symbolic links inside are removed
// themselves and never followed; a path that is no folder (a file, a link)
// is left alone. True when the folder itself was removed.
bool delete_directory(const std::wstring& folder);

// True when the path names something that is not a folder.
bool file_exists(const std::wstring& path);

// The part after the last separator (all of `path` when there is none); with
// `without_extension`, cut before its last ".".
std::wstring file_name(const std::wstring& path, bool without_extension);

// The part before the last separator: "." when there is none. The root keeps
// its separator, so "C:\a.shp" gives "C:\" and "/a.shp" gives "/".
std::wstring dir_name(const std::wstring& path);

}  // namespace utils
