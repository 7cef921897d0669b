#pragma once
// Writes a packed R-tree straight into the tables behind an SQLite R-tree
// virtual table, replacing what they held.
#include <cstddef>
#include <string>

struct sqlite3;

namespace gdb {

struct PackedRtree;

// The node size of an existing R-tree (the length of its root node).
std::size_t rtree_node_size(sqlite3* db, const std::string& rtree);

// Cells that fit a node of this size (two dimensions).
std::size_t rtree_cells_per_node(std::size_t node_size);

void store_rtree(sqlite3* db, const std::string& rtree, const PackedRtree& tree, std::size_t node_size);

}  // namespace gdb
