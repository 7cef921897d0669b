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

// "" when the catalog, read afresh, opens without a complaint, lists the
// classes the writer holds by their names and its tables' free-space lists
// match them, and each class of `written` opens, every one of its rows
// reads, their number is the one the writer's handle holds, and its own
// free-space list matches it; else what differs.
std::wstring file_gdb_read_back_problem(GDALDataset& writer, const std::filesystem::path& gdb,
                                        const std::set<std::string>& written);

// "" when the catalog, read afresh, opens without a complaint, lists the
// classes the writer holds by their names, and its tables' free-space
// lists match them; else what differs. A refused write leaves a name or a
// definition the writer's own view does not show, or a list that offers
// space live rows hold.
std::wstring file_gdb_catalog_read_back_problem(GDALDataset& writer, const std::filesystem::path& gdb);

}  // namespace gdb
