#pragma once
// A replacement in a folder of shapefiles, file by file. A shapefile is its
// files, renamed and deleted one by one as the driver does; a run cut short
// leaves them split between names. Only files whose identity the record
// holds are deleted or renamed: a file of the user's under one of the names
// is never taken for the run's own.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/geodatabase/safety/replacement_record_text.h"

namespace gdb {

// The regular files of the shapefile `base_name` in `folder`, as they are now.
std::vector<RecordedFile> shapefile_identities(const std::filesystem::path& folder, const std::wstring& base_name);

// Puts right what a run that did not finish left, as far as its record got:
// while writing, its new files go; while swapping, they go and the old
// files take their name back; once standing, the old files go. Other files
// under those names are left and named in one note. False when a delete or
// rename failed, so that a later start tries again.
bool finish_in_folder(const ReplacementState& pending, std::vector<std::wstring>& notes);

// Within the run, after a rename failed part way: the old files that were
// set aside take their name back, or the new files that took the name go
// back to the unfinished one. False when any is left where it is.
enum class CutShortRename { set_aside, take_name };
bool move_back_in_folder(const ReplacementState& pending, CutShortRename rename, std::vector<std::wstring>& notes);

}  // namespace gdb
