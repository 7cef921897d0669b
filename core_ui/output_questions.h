#pragma once
// What a tool dialog tells or asks the user about its output path before
// the tool runs.
#include <string>

namespace utils {

// location + "/" + name, with a typed ".shp" or ".dbf" (any case) dropped.
// When the name is not a valid table name for the location's workspace the
// result is "" and, with `tell`, the user is told why ("Invalid output
// table name:").
std::wstring dataset_name_to_path(const std::wstring& location, const std::wstring& typed_name, bool tell = true);

}  // namespace utils

namespace velkor {

// Before a tool dialog replaces an existing output: asks whether to replace
// it, and throws OperationCancelledException when the user says no. The
// choosers do not ask, so each dialog asks exactly once, here. Every tool
// dialog asks, Shapes to Centroids too, whose first description replaced
// the output unasked: a mistyped name would otherwise cost the user a
// dataset without a word.
void confirm_replacing(const std::wstring& path);

// Before an export writes the file `path`: refuses a file that no export
// replaces (a dataset's file, a map document) with the reason, and asks
// before any other existing file is replaced, unless the user `agreed` to
// that in the save dialog that chose it. True when the export may go on;
// false leaves the dialog open for another name.
bool may_write_export_file(const std::wstring& path, bool agreed = false);

}  // namespace velkor
