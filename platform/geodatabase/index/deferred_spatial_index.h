#pragma once
// A GeoPackage table filled inside one transaction gets its spatial index
// built once at the end instead of row by row. The trigger that indexes
// each new row is dropped while the table fills and put back when the
// index is built, in the same transaction, so a rollback restores both.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace gdb {

class RtreeBulkLoad;

class DeferredSpatialIndex {
public:
    // Null unless the table has the standard R-tree index with its insert
    // trigger and no rows yet.
    static std::unique_ptr<DeferredSpatialIndex>
    begin(sqlite3* db, const std::string& table, const std::string& fid_column, const std::string& geometry_column);

    // Boxes packed in memory at once (24 bytes each); more go through a
    // scratch file.
    static constexpr std::size_t default_cells_in_memory = std::size_t{1} << 17;

    // Indexes every row the table holds now and puts the trigger back.
    // Nothing to do when the table or its index has gone meanwhile.
    void complete(std::size_t cells_in_memory = default_cells_in_memory);

    const std::string& table() const { return table_; }

private:
    DeferredSpatialIndex(sqlite3* db, std::string table, std::string fid_column, std::string geometry_column,
                         std::string trigger_sql);
    bool exists(const char* type, const std::string& name) const;
    std::string trigger_like_boxes_sql() const;
    // False when a blob's header does not give its box.
    bool read_boxes(RtreeBulkLoad& boxes) const;
    void read_boxes_by_functions(RtreeBulkLoad& boxes) const;
    void pack(std::size_t cells_in_memory) const;

    sqlite3* db_;
    std::string table_;
    std::string fid_column_;
    std::string geometry_column_;
    std::string rtree_;
    std::string trigger_sql_;
};

}  // namespace gdb
