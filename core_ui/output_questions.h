#pragma once
// What a tool dialog tells or asks the user about its output path before
// the tool runs.
#include <string>

namespace utils {

// location + "/" + name, with a typed ".shp" or ".dbf" (any case) dropped.
// When the name is not a valid table name for the location's workspace the
// user is told why ("Invalid output table name:") and the result is "".
std::wstring dataset_name_to_path(const std::wstring& location, const std::wstring& typed_name);

}  // namespace utils

namespace velkor {

// Before a tool dialog replaces an existing output: asks whether to replace
// it, and throws OperationCancelledException when the user says no. The
// choosers do not ask, so each dialog asks exactly once, here.
void confirm_replacing(const std::wstring& path);

}  // namespace velkor
