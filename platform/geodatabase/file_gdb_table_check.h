#pragma once
// A look at a file geodatabase table's files after a sync: the driver syncs
// without a word when rows it held in its file buffers could not be written
// (a full disk), and its header then counts rows the file does not hold.
#include <cstdint>
#include <filesystem>
#include <string>

namespace gdb {

class WorkspaceCore;

// The .gdbtable holding the class; empty when the catalog does not list it.
std::filesystem::path file_gdb_table_file(WorkspaceCore& workspace, const std::string& layer_name);

// What is wrong with the .gdbtable and its .gdbtablx after a sync of a class
// of `rows` rows: "" when the header counts them and each file is as long as
// its header says.
std::wstring file_gdb_table_problem(const std::filesystem::path& gdbtable, std::uint64_t rows);

}  // namespace gdb
