#pragma once
// Room for the copies the file geodatabase driver keeps while an edit is
// open: it copies a table before the edit first changes it, and when a full
// disk cuts that copy short, its rollback puts the cut copy in the table's
// place. The room is checked before the driver copies anything.
#include <filesystem>
#include <string>
#include <vector>

namespace gdb {

// The tables of the geodatabase's catalog, which the driver copies before a
// class is made, renamed or deleted in an edit.
std::vector<std::string> file_gdb_catalog_tables();

// Raises `what` with the reason when the disk of `gdb` has no room for a
// copy of the files of these tables (named like "a00000009").
void check_room_for_backup(const std::filesystem::path& gdb, const std::vector<std::string>& tables,
                           const std::wstring& what);

}  // namespace gdb
