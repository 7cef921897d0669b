/*
 * Puts off the filling of a GeoPackage R-tree until its table has its rows. begin() takes only an
 * empty table whose insert trigger exists, keeps the trigger's SQL and drops it; complete() reads
 * the boxes of all rows, stores them as a packed tree and runs the kept SQL again. Boxes come from
 * the blobs' headers where these suffice, otherwise from SQL functions, and if packing throws, a
 * plain INSERT from a SELECT fills the index. Rows inserted between the two calls have no index
 * entry until complete() has run.
 */
#include "platform/geodatabase/index/deferred_spatial_index.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/geodatabase/geopackage/gpkg_blob_box.h"
#include "platform/geodatabase/index/rtree_packing.h"
#include "platform/geodatabase/index/rtree_store.h"
#include "platform/geodatabase/geopackage/sqlite_blob_prefix.h"
#include "platform/geodatabase/geopackage/sqlite_mapped_reads.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/sqlite_statement.h"

namespace gdb {
namespace {

// The names the GeoPackage standard gives: table roads with column geom has the index
// rtree_roads_geom, whose insert trigger is rtree_roads_geom_insert.
std::string rtree_name(const std::string& table, const std::string& geometry_column)
{
    return "rtree_" + table + "_" + geometry_column;
}

std::string insert_trigger_name(const std::string& rtree)
{
    return rtree + "_insert";
}

}  // namespace

std::unique_ptr<DeferredSpatialIndex> DeferredSpatialIndex::begin(sqlite3* db, const std::string& table,
                                                                  const std::string& fid_column,
                                                                  const std::string& geometry_column)
{
    if (!db || table.empty() || fid_column.empty() || geometry_column.empty())
        return nullptr;
    const std::string rtree = rtree_name(table, geometry_column);
    SqliteStatement trigger(db, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?");
    trigger.bind_text(1, insert_trigger_name(rtree));
    if (!trigger.step())
        return nullptr;
    // Copied before the drop, which removes the row of sqlite_master that holds this text.
    std::string trigger_sql = trigger.text_column(0);
    if (trigger_sql.empty())
        return nullptr;
    SqliteStatement any_row(db, "SELECT 1 FROM " + quoted_sql_name(table) + " LIMIT 1");
    if (any_row.step())
        return nullptr;
    run_sqlite(db, "DROP TRIGGER " + quoted_sql_name(insert_trigger_name(rtree)));
    return std::unique_ptr<DeferredSpatialIndex>(
        new DeferredSpatialIndex(db, table, fid_column, geometry_column, std::move(trigger_sql)));
}

// The index name is made from the members, not from the parameters, which have been moved from by
// then; this relies on rtree_ being declared after table_ and geometry_column_.
DeferredSpatialIndex::DeferredSpatialIndex(sqlite3* db, std::string table, std::string fid_column,
                                           std::string geometry_column, std::string trigger_sql)
    : db_(db), table_(std::move(table)), fid_column_(std::move(fid_column)),
      geometry_column_(std::move(geometry_column)), rtree_(rtree_name(table_, geometry_column_)),
      trigger_sql_(std::move(trigger_sql))
{
}

bool DeferredSpatialIndex::exists(const char* type, const std::string& name) const
{
    SqliteStatement lookup(db_, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?");
    lookup.bind_text(1, type);
    lookup.bind_text(2, name);
    return lookup.step();
}

std::string DeferredSpatialIndex::trigger_like_boxes_sql() const
{
    // The same functions and conditions as the trigger.
    const std::string geometry = quoted_sql_name(geometry_column_);
    // The order id, min x, max x, min y, max y is that of the R-tree's own columns, so this text
    // can be the source of an INSERT into it as well as the query of read_boxes_by_functions().
    return "SELECT " + quoted_sql_name(fid_column_) + ", ST_MinX(" + geometry + "), ST_MaxX(" + geometry +
        "), ST_MinY(" + geometry + "), ST_MaxY(" + geometry + ") FROM " + quoted_sql_name(table_) + " WHERE " +
        geometry + " NOT NULL AND NOT ST_IsEmpty(" + geometry + ")";
}

bool DeferredSpatialIndex::read_boxes(RtreeBulkLoad& boxes) const
{
    // Boxes come from the blobs' headers, read without the rest of each
    // blob (typeof does not load the value either); a blob the header does
    // not answer for sends the whole table through the trigger's own
    // functions.
    SqliteStatement rows(db_, "SELECT " + quoted_sql_name(fid_column_) + ", typeof(" +
                                  quoted_sql_name(geometry_column_) + ") = 'null' FROM " + quoted_sql_name(table_));
    SqliteBlobPrefix headers(db_, table_, geometry_column_);
    unsigned char header[gpkg_blob_box_bytes];
    while (rows.step()) {
        // Rows without a geometry get no entry, as under the trigger's NOT NULL condition.
        if (rows.int64_column(1) != 0)
            continue;
        const std::int64_t fid = rows.int64_column(0);
        std::size_t size = 0;
        if (!headers.read(fid, header, sizeof header, size))
            return false;
        const BlobBox box = gpkg_blob_box(header, size);
        // The counterpart of the ST_IsEmpty condition: an empty shape has no box to store.
        if (box.kind == BlobBox::Kind::Empty)
            continue;
        if (box.kind == BlobBox::Kind::Unknown)
            return false;
        boxes.add(rtree_cell(fid, box.min_x, box.max_x, box.min_y, box.max_y));
    }
    return true;
}

void DeferredSpatialIndex::read_boxes_by_functions(RtreeBulkLoad& boxes) const
{
    SqliteStatement rows(db_, trigger_like_boxes_sql());
    while (rows.step())
        boxes.add(rtree_cell(rows.int64_column(0), rows.double_column(1), rows.double_column(2), rows.double_column(3),
                             rows.double_column(4)));
}

void DeferredSpatialIndex::pack(std::size_t cells_in_memory) const
{
    const UnmappedReads unmapped(db_);
    auto boxes = std::make_unique<RtreeBulkLoad>(cells_in_memory);
    if (!read_boxes(*boxes)) {
        // The first load may hold cells from before the blob that stopped it; adding to it would
        // index those rows twice.
        boxes = std::make_unique<RtreeBulkLoad>(cells_in_memory);
        read_boxes_by_functions(*boxes);
    }
    boxes->store(db_, rtree_);
}

void DeferredSpatialIndex::complete(std::size_t cells_in_memory)
{
    // A rollback may have taken the table, the index or the dropped trigger
    // back to where they were.
    if (!exists("table", table_) || !exists("table", rtree_))
        return;
    // Lets a failed packing be undone, with the deletions it made in the index's tables, while the
    // rows written earlier in the caller's transaction stay.
    run_sqlite(db_, "SAVEPOINT velkor_spatial_index");
    try {
        pack(cells_in_memory);
    } catch (...) {
        // No room for the scratch file, or the tables were not as expected:
        // the index is filled the slow way instead.
        run_sqlite(db_, "ROLLBACK TO velkor_spatial_index");
        // Entries the index held before the savepoint are back after the rollback and would clash
        // with the same ids inserted next. ROLLBACK TO leaves the savepoint open, so the release
        // further down is needed on this path too.
        run_sqlite(db_, "DELETE FROM " + quoted_sql_name(rtree_));
        run_sqlite(db_, "INSERT INTO " + quoted_sql_name(rtree_) + " " + trigger_like_boxes_sql());
    }
    run_sqlite(db_, "RELEASE velkor_spatial_index");
    // After a rollback the trigger may be there again, and creating it a second time would fail.
    if (!exists("trigger", insert_trigger_name(rtree_)))
        run_sqlite(db_, trigger_sql_);
}

}  // namespace gdb
