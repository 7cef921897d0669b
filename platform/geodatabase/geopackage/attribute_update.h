#pragma once
// Writes chosen attribute columns of stored GeoPackage rows, leaving their
// geometry alone. OGR's SetFeature always rewrites the geometry, which fires
// the spatial index triggers even when only an attribute changed.
//
// Rows are held back and written many to one statement: SQLite opens a
// statement journal for every statement on a table with triggers, which
// cost more than the row itself. The table writes the held rows before
// anything else reads or writes it (see TableCore).
#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <ogr_core.h>

class GDALDataset;
class OGRFeature;
class OGRLayer;
struct sqlite3;
struct sqlite3_stmt;

namespace gdb {

class AttributeUpdate {
public:
    // Null when the dataset gives no SQLite connection.
    static std::unique_ptr<AttributeUpdate> open(GDALDataset& dataset, OGRLayer& layer);
    ~AttributeUpdate();
    AttributeUpdate(const AttributeUpdate&) = delete;
    AttributeUpdate& operator=(const AttributeUpdate&) = delete;

    // Holds these OGR fields of the feature for its row; unset fields keep
    // their stored value. False, with nothing held, for a value type not
    // bound here the way OGR binds it: the caller then stores the whole
    // feature. Raises when rows held before could not be written; this
    // row is held all the same.
    bool hold(const OGRFeature& feature, const std::vector<int>& fields);
    bool holds(GIntBig fid) const;
    bool holds_rows() const { return !fids_.empty(); }
    // Writes the held rows. Raises, holding nothing, when a row could not
    // be written (every other row is) or is no longer stored.
    void write();
    // Forgets the held rows (their transaction was rolled back).
    void drop();

private:
    using Value = std::variant<std::monostate, GIntBig, double, std::string>;

    AttributeUpdate(sqlite3* db, OGRLayer& layer);
    bool handles(const OGRFeature& feature, const std::vector<int>& fields) const;
    sqlite3_stmt* statement_for(std::size_t rows);
    // False when the statement failed; changed counts the rows written.
    bool write_rows(std::size_t first, std::size_t rows, long long& changed);
    [[noreturn]] void raise_missing_row();
    void mark_changed();

    sqlite3* db_;
    OGRLayer& layer_;
    // The OGR fields of the held rows; rows of other fields are written first.
    std::vector<int> columns_;
    std::vector<std::string> column_names_;
    std::vector<GIntBig> fids_;
    GIntBig lowest_ = 0;  // of fids_
    GIntBig highest_ = 0;
    std::vector<Value> values_;  // columns_.size() a row
    // One statement for each power of two of rows, for the held columns.
    std::vector<sqlite3_stmt*> statements_;
    std::vector<int> set_fields_;
    bool marked_changed_ = false;
};

// Sets the table's change time in gpkg_contents, as OGR does for a layer it wrote.
void mark_table_changed(sqlite3* db, const char* table);

}  // namespace gdb
