#pragma once
// Splitting a dataset path into its folder and last component, and joining
// them again. Both "\" and "/" separate on input; joins write "/".
#include <string>

namespace utils::detail {

// The folder part: "." when there is no separator; the root keeps its
// separator ("/a.shp" gives "/").
std::wstring parent_path(const std::wstring& path);
// The part after the last separator, extension included.
std::wstring last_component(const std::wstring& path);
bool ends_with_separator(const std::wstring& path);
// folder + "/" + name, without doubling a separator the folder ends with.
std::wstring join_path(const std::wstring& folder, const std::wstring& name);
// True when `name` ends in `extension` (".shp"), ignoring ASCII case.
bool has_extension(const std::wstring& name, const std::wstring& extension);

}  // namespace utils::detail
