#pragma once
// A look at a file geodatabase table's files after a sync: the driver syncs
// without a word when rows it held in its file buffers could not be written
// (a full disk), and its header then counts rows the file does not hold.
#include <filesystem>
#include <string>

class OGRLayer;

namespace gdb {

class WorkspaceCore;

// The .gdbtable holding the class; empty when the catalog does not list it.
std::filesystem::path file_gdb_table_file(WorkspaceCore& workspace, const std::string& layer_name);

// What is wrong with the .gdbtable and its .gdbtablx after a sync of the
// class `layer`: "" when the header counts the rows the driver holds and
// each file is as long as its header says.
std::wstring file_gdb_table_problem(const std::filesystem::path& gdbtable, OGRLayer& layer);

// What is wrong with a small table read from its files alone (the tables
// of the geodatabase's catalog): "" when every row its offsets point to
// lies whole in the file and their number is the one its header counts.
std::wstring file_gdb_small_table_problem(const std::filesystem::path& gdbtable);

}  // namespace gdb
