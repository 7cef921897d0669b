#pragma once
// Writes chosen attribute columns of a stored GeoPackage row with one
// prepared UPDATE, leaving its geometry alone. OGR's SetFeature always
// rewrites the geometry, which fires the spatial index triggers even when
// only an attribute changed.
#include <memory>
#include <vector>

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

    // Writes these OGR fields of the feature into its row; unset fields
    // keep their stored value. False, with nothing written, for a missing
    // row, a failed statement or a value type not bound here the way OGR
    // binds it: the caller then stores the whole feature.
    bool write(const OGRFeature& feature, const std::vector<int>& fields);

private:
    AttributeUpdate(sqlite3* db, OGRLayer& layer);
    bool handles(const OGRFeature& feature, const std::vector<int>& fields) const;
    sqlite3_stmt* statement_for(const OGRFeature& feature, const std::vector<int>& fields);
    void bind(const OGRFeature& feature, const std::vector<int>& fields, sqlite3_stmt* statement) const;
    void mark_changed();

    sqlite3* db_;
    OGRLayer& layer_;
    // The statement of the last column list, kept while rows keep changing
    // the same columns.
    std::vector<int> columns_;
    sqlite3_stmt* statement_ = nullptr;
    std::vector<int> set_fields_;
    bool marked_changed_ = false;
};

}  // namespace gdb
