#pragma once
// Whether a dataset of a shapefile folder is left alone by the edit
// sessions of this process, before it is renamed or deleted as files.
#include <filesystem>
#include <string>

namespace gdb {

// Raises `what` and why when an edit session on `folder` works on its
// shapefile or dBASE table `dataset` ("roads").
void check_outside_edit_session(const std::filesystem::path& folder, const std::wstring& dataset,
                                const std::wstring& what);

// Whether an edit session on `folder` works on `dataset` ("roads"): it
// wrote to it. One that only read it leaves it free to be replaced.
bool edited_in_session(const std::filesystem::path& folder, const std::wstring& dataset);

}  // namespace gdb
