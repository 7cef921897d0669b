#pragma once
// Joining a folder and a name into a dataset path, and testing a name's
// extension. Joins write "/"; a folder may end in either separator.
#include <string>

namespace utils::detail {

// folder + "/" + name, without doubling a separator the folder ends with.
std::wstring join_path(const std::wstring& folder, const std::wstring& name);
// True when `name` ends in `extension` (".shp"), ignoring ASCII case.
bool has_extension(const std::wstring& name, const std::wstring& extension);

}  // namespace utils::detail
