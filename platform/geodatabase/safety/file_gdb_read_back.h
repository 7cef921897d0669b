#pragma once
// What the classes a save wrote read back as through a fresh open of the
// geodatabase. The driver ignores a refused write of a table's or its row
// index's header, and of the page that starts a block of row offsets: its
// own handle keeps the rows, while every other reader finds the class
// unreadable or short of rows.
#include <filesystem>
#include <set>
#include <string>

class GDALDataset;

namespace gdb {

// "" when the free-space lists of the catalog's tables, read afresh, match
// their tables, and each class of `written` opens, every one of its rows
// reads, their number is the one the writer's handle holds, and its own
// free-space list matches it; else what differs.
std::wstring file_gdb_read_back_problem(GDALDataset& writer, const std::filesystem::path& gdb,
                                        const std::set<std::string>& written);

// "" when the free-space lists of the catalog's tables, read afresh, match
// their tables; else which does not. A refused write leaves a list that
// offers space live rows hold.
std::wstring file_gdb_catalog_free_list_problem(const std::filesystem::path& gdb);

}  // namespace gdb
