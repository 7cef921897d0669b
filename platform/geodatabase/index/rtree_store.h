#pragma once
// Packs boxes into an R-tree (sort-tile-recursive) and writes it straight
// into the tables behind an SQLite R-tree virtual table, replacing what they
// held.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/geodatabase/index/rtree_packing.h"

struct sqlite3;

namespace gdb {

// The node size of an existing R-tree (the length of its root node).
std::size_t rtree_node_size(sqlite3* db, const std::string& rtree);

// Cells that fit a node of this size (two dimensions).
std::size_t rtree_cells_per_node(std::size_t node_size);

// Boxes are taken one at a time. About cells_in_memory of them are held at
// once (twice that while the tree is written); more go through sorted runs
// in a scratch file, so a table of any size packs in bounded memory.
class RtreeBulkLoad {
public:
    explicit RtreeBulkLoad(std::size_t cells_in_memory);
    ~RtreeBulkLoad();
    RtreeBulkLoad(const RtreeBulkLoad&) = delete;
    RtreeBulkLoad& operator=(const RtreeBulkLoad&) = delete;

    void add(const RtreeCell& box);
    // Writes the tree of every box added into the R-tree; the boxes are
    // used up.
    void store(sqlite3* db, const std::string& rtree);

private:
    struct Runs;
    std::size_t cells_in_memory_;
    std::unique_ptr<Runs> boxes_;
};

}  // namespace gdb
