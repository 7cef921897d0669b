/*
 * Reads a point table's rows through a SQLite statement on the dataset's own connection and hands
 * each accepted row to a callback. visit_stored_points first checks that table, selection and key
 * field qualify, then writes held rows, prepares the statement and steps it either once per
 * selected id or through the whole result. PointReader filters and decodes the row each step stops
 * at, adding new key values to the shared result. Nullopt at any stage tells the caller to read
 * another way, while exceptions from the check, the visitor or the query budget pass through.
 */
#include "platform/geodatabase/geopackage/stored_points.h"

#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <sqlite3.h>

#include "platform/geodatabase/read_filter.h"
#include "platform/geodatabase/geopackage/gpkg_blob_point.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/stored_key_reader.h"
#include "platform/geodatabase/geopackage/stored_rows_statement.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"

namespace gdb {
namespace {

// Expects the id in statement column 0, the shape in column 1 and, with a key reader, the key in
// column 2. It holds references to the filter, the result and the visitor, so all three must
// outlive it.
class PointReader {
public:
    PointReader(const ReadFilter& spec, KeyReader* key, std::optional<std::unordered_set<GIntBig>> keep,
                StoredPoints& result, const std::function<void(const StoredPoints::Row&)>& visit)
        : spec_(spec), key_(key), keep_(std::move(keep)), result_(result), visit_(visit)
    {
        // Without a key field every row keeps its default key of 0, so this single NULL has to sit
        // at index 0.
        if (!key_)
            result_.keys.push_back(VARIANT::make_null());
    }

    // False when the row holds what this does not read.
    bool read(sqlite3_stmt* statement)
    {
        // A row filtered out still returns true, since false would abandon the whole read. Testing
        // the id first also means that an unreadable shape in an unselected row does no harm.
        if (keep_ && !keep_->count(sqlite3_column_int64(statement, 0)))
            return true;
        StoredPoints::Row row;
        const int storage = sqlite3_column_type(statement, 1);
        if (storage == SQLITE_BLOB) {
            const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 1));
            const BlobPoint point = gpkg_blob_point(blob, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
            if (point.kind == BlobPoint::Kind::Other)
                return false;
            // A blob that is neither Other nor Point goes on as a row without a point, just as a
            // NULL shape does.
            row.has_point = point.kind == BlobPoint::Kind::Point;
            row.x = point.x;
            row.y = point.y;
        } else if (storage != SQLITE_NULL) {
            return false;
        }
        // The spatial test comes before the key is read, so a value found only in rows outside the
        // filter never enters the keys.
        if (spec_.has_spatial()) {
            if (!row.has_point)
                return true;
            const OGRPoint shape(row.x, row.y);
            if (!spec_.spatial->passes(&shape))
                return true;
        }
        if (key_ && !key_->read(statement, 2, row.key, result_.keys))
            return false;
        visit_(row);
        return true;
    }

private:
    const ReadFilter& spec_;
    KeyReader* key_;
    std::optional<std::unordered_set<GIntBig>> keep_;
    StoredPoints& result_;
    const std::function<void(const StoredPoints::Row&)>& visit_;
};

enum class Step { Row, Done, Failed };

// Each step gets its own budget of steps, as each look for a cursor's next
// row does; the query's time runs on over all of them.
Step step(sqlite3_stmt* statement, const std::string& where, QueryTime& time)
{
    const QueryBudget budget(where, sqlite3_db_handle(statement), &time);
    const int status = sqlite3_step(statement);
    if (status == SQLITE_ROW)
        return Step::Row;
    if (status == SQLITE_DONE)
        return Step::Done;
    // A step ended by the budget raises here; what is left is a plain SQLite failure, which the
    // caller turns into nullopt.
    budget.raise_if_stopped(where);
    return Step::Failed;
}

std::vector<GIntBig> selected_ids(ISelectionSet* selection)
{
    std::vector<GIntBig> ids;
    IEnumIDsPtr enumerator = selection->IDs();
    // A negative id marks the end of the enumeration.
    for (long long id = enumerator->Next(); id >= 0; id = enumerator->Next())
        ids.push_back(id);
    return ids;
}

}  // namespace

std::optional<StoredPoints> read_stored_points(ITable* table, const StoredPointsSearch& search,
                                               const std::function<void()>& check)
{
    std::vector<StoredPoints::Row> rows;
    std::optional<StoredPoints> result =
        visit_stored_points(table, search, check, [&rows](const StoredPoints::Row& row) { rows.push_back(row); });
    // Rows gathered before a refusal are dropped with the local vector, so the caller never sees a
    // partial list.
    if (result)
        result->rows = std::move(rows);
    return result;
}

std::optional<StoredPoints> visit_stored_points(ITable* table, const StoredPointsSearch& search,
                                                const std::function<void()>& check,
                                                const std::function<void(const StoredPoints::Row&)>& visit)
{
    TableCore* core = table_core_of(table);
    if (!core || core->deleted() || core->workspace().kind() != WorkspaceKind::GeoPackage ||
        !core->workspace().has_dataset() || core->shape_type() != esriGeometryPoint || core->has_z() || core->has_m())
        return std::nullopt;
    // Ids of another table would pick unrelated rows here.
    if (search.selection && table_core_of(search.selection->Target()) != core)
        return std::nullopt;
    std::unique_ptr<KeyReader> key;
    if (search.key_field >= 0 && !(key = KeyReader::of(*core, search.key_field)))
        return std::nullopt;
    OGRLayer& layer = core->layer();
    const std::string fid = layer.GetFIDColumn();
    const std::string geometry = layer.GetGeometryColumn();
    auto* db = static_cast<sqlite3*>(core->workspace().dataset().GetInternalHandle("SQLITE_HANDLE"));
    if (fid.empty() || geometry.empty() || !db)
        return std::nullopt;

    // Rows an update still holds reach the file before it is read past the layer.
    core->write_held_rows();
    const ReadFilter spec = make_read_filter(search.filter, core->class_reference());
    // A selection without a where clause is fetched by id, in id order; with
    // one, the table is searched and only the selected rows are kept.
    const bool by_ids = search.selection && spec.where.empty();
    const Statement statement =
        prepare_stored_rows(db, layer, key ? key->column_name() : nullptr, by_ids, spec.where);
    if (!statement)
        return std::nullopt;

    StoredPoints result;
    result.spatial_reference = core->spatial_reference();
    std::vector<GIntBig> ids;
    // Unset means no restriction, whereas a set but empty one rejects every row, as an empty
    // selection must.
    std::optional<std::unordered_set<GIntBig>> keep;
    if (search.selection) {
        ids = selected_ids(search.selection);
        if (!by_ids)
            keep.emplace(ids.begin(), ids.end());
    }
    PointReader reader(spec, key.get(), std::move(keep), result, visit);
    std::size_t read = 0;
    QueryTime query_time;
    const auto next = [&]() -> Step {
        // Counts steps, not accepted rows: 3000 selected ids call check at steps 1024 and 2048,
        // even if none of them yields a row.
        if (++read % 1024 == 0)
            check();
        return step(statement.get(), spec.where, query_time);
    };
    if (by_ids) {
        for (GIntBig id : ids) {
            // SQLite refuses to bind to a statement that was stepped and not reset.
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, id);
            const Step found = next();
            // Done is no failure here: the id has no row in the table and is passed over.
            if (found == Step::Failed || (found == Step::Row && !reader.read(statement.get())))
                return std::nullopt;
        }
        return result;
    }
    for (;;) {
        const Step found = next();
        if (found == Step::Done)
            return result;
        if (found == Step::Failed || !reader.read(statement.get()))
            return std::nullopt;
    }
}

}  // namespace gdb
