/*
 * Streams the vertices of stored line, polygon and multipoint blobs to callbacks, stepping its own
 * SQL on the dataset's SQLite handle. visit_stored_vertices first turns away tables and searches
 * it does not serve, then has held rows written, prepares the statement and steps it. Each row
 * passes through the key reader and the blob header to WkbVertices, which walks the WKB and calls
 * point. A value or shape that cannot be read comes back as false and ends the visit with nullopt,
 * by which time callbacks may have run.
 */
#include "platform/geodatabase/geopackage/stored_vertices.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <gdal_priv.h>
#include <sqlite3.h>

#include "platform/geodatabase/geopackage/gpkg_blob_bytes.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/read_filter.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/stored_key_reader.h"
#include "platform/geodatabase/geopackage/stored_rows_statement.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/geopackage/wkb_cursor.h"

namespace gdb {
namespace {

// Plain two-dimensional WKB, bounds-checked; false for anything else.
class WkbVertices {
public:
    // Holds a reference to point, not a copy, so the callable must outlive this object.
    WkbVertices(const unsigned char* at, const unsigned char* end, const std::function<void(double, double)>& point)
        : cursor_(at, end), point_(point)
    {
    }

    // Succeeds only if the shape ends exactly where the blob does, so trailing bytes turn it down.
    // vertices is left untouched when the header or the type is refused.
    bool read_shape(std::size_t& vertices)
    {
        bool little_endian = false;
        std::uint32_t type = 0;
        if (!cursor_.header(little_endian, type))
            return false;
        bool read = false;
        switch (type) {
        case wkb_line_string: read = run(little_endian); break;
        case wkb_polygon: read = runs(little_endian); break;
        case wkb_multi_point: read = parts(little_endian, wkb_point); break;
        case wkb_multi_line_string: read = parts(little_endian, wkb_line_string); break;
        case wkb_multi_polygon: read = parts(little_endian, wkb_polygon); break;
        default: return false;
        }
        vertices = vertices_;
        return read && cursor_.at_end();
    }

private:
    // Each part has its own header, so its byte order may differ from that of the whole. A count
    // of zero succeeds without reading a part.
    bool parts(bool little_endian, std::uint32_t part_type)
    {
        std::uint32_t count = 0;
        if (!cursor_.u32(little_endian, count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            bool part_endian = false;
            std::uint32_t type = 0;
            if (!cursor_.header(part_endian, type) || type != part_type)
                return false;
            // A point has no count in front of its coordinates, so it is read as exactly one pair.
            const bool read =
                type == wkb_point ? coordinates(part_endian, 1) : type == wkb_polygon ? runs(part_endian) : run(part_endian);
            if (!read)
                return false;
        }
        return true;
    }

    // Rings have no header of their own and take the polygon's byte order.
    bool runs(bool little_endian)
    {
        std::uint32_t count = 0;
        if (!cursor_.u32(little_endian, count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (!run(little_endian))
                return false;
        return true;
    }

    bool run(bool little_endian)
    {
        std::uint32_t count = 0;
        return cursor_.u32(little_endian, count) && coordinates(little_endian, count);
    }

    bool coordinates(bool little_endian, std::uint32_t count)
    {
        // This one check covers the whole run, which lets the loop advance without further tests:
        // a count of 3 needs 48 bytes left.
        const unsigned char* at = cursor_.xy_pairs(count);
        if (!at)
            return false;
        // True when the stored order is the machine's own, so the bytes can be copied as they are.
        // memcpy is used because doubles in WKB need not be aligned: a line string's first one
        // starts 9 bytes in.
        const bool native = little_endian == (std::endian::native == std::endian::little);
        for (std::uint32_t i = 0; i < count; ++i, at += 16) {
            double x = 0;
            double y = 0;
            if (native) {
                std::memcpy(&x, at, 8);
                std::memcpy(&y, at + 8, 8);
            } else {
                x = read_double(at, little_endian);
                y = read_double(at + 8, little_endian);
            }
            // An empty point of a multipoint is stored as NaN; the driver's
            // reading of other values that are not finite is its own.
            if (!std::isfinite(x) || !std::isfinite(y))
                return false;
            point_(x, y);
            ++vertices_;
        }
        return true;
    }

    WkbCursor cursor_;
    const std::function<void(double, double)>& point_;
    std::size_t vertices_ = 0;
};

enum class Step { Row, Done, Failed };

// The budget lasts for a single step, while time belongs to the caller and is shared by all steps
// of one search.
Step step(sqlite3_stmt* statement, const std::string& where, QueryTime& time)
{
    const QueryBudget budget(where, sqlite3_db_handle(statement), &time);
    const int status = sqlite3_step(statement);
    if (status == SQLITE_ROW)
        return Step::Row;
    if (status == SQLITE_DONE)
        return Step::Done;
    // On an error status this may throw; if it returns, the error becomes Failed and the visit
    // ends with nullopt.
    budget.raise_if_stopped(where);
    return Step::Failed;
}

bool has_vertices_to_read(esriGeometryType type)
{
    return type == esriGeometryPolygon || type == esriGeometryPolyline || type == esriGeometryMultipoint;
}

}  // namespace

std::optional<StoredPoints> visit_stored_vertices(ITable* table, const StoredPointsSearch& search,
                                                  const std::function<void()>& check,
                                                  const std::function<void(std::uint32_t, bool)>& row,
                                                  const std::function<void(double, double)>& point)
{
    TableCore* core = table_core_of(table);
    if (!core || core->deleted() || core->workspace().kind() != WorkspaceKind::GeoPackage ||
        !core->workspace().has_dataset() || !has_vertices_to_read(core->shape_type()) || core->has_z() ||
        core->has_m())
        return std::nullopt;
    // Ids of a selection on another table would pick out unrelated rows here.
    if (search.selection && table_core_of(search.selection->Target()) != core)
        return std::nullopt;
    std::unique_ptr<KeyReader> key;
    if (search.key_field >= 0 && !(key = KeyReader::of(*core, search.key_field)))
        return std::nullopt;
    OGRLayer& layer = core->layer();
    const std::string fid = layer.GetFIDColumn();
    const std::string geometry = layer.GetGeometryColumn();
    // The connection belongs to the dataset and must not be closed here.
    auto* db = static_cast<sqlite3*>(core->workspace().dataset().GetInternalHandle("SQLITE_HANDLE"));
    if (fid.empty() || geometry.empty() || !db)
        return std::nullopt;

    // Rows an update still holds reach the file before it is read past the layer.
    core->write_held_rows();
    // By now held rows have been written, even if the search is then turned down.
    const ReadFilter spec = make_read_filter(search.filter, core->class_reference());
    if (spec.has_spatial())
        return std::nullopt;
    // A selection without a where clause is fetched by id, in id order; with
    // one, the table is searched and only the selected rows are kept.
    const bool by_ids = search.selection && spec.where.empty();
    const Statement statement =
        prepare_stored_rows(db, layer, key ? key->column_name() : nullptr, by_ids, spec.where);
    if (!statement)
        return std::nullopt;

    StoredPoints result;
    result.spatial_reference = core->spatial_reference();
    // Without a key field every row reports key 0, so keys needs this one null entry for that
    // index to be valid.
    if (!key)
        result.keys.push_back(VARIANT::make_null());
    std::vector<GIntBig> ids;
    std::optional<std::unordered_set<GIntBig>> keep;
    if (search.selection) {
        IEnumIDsPtr enumerator = search.selection->IDs();
        // A negative id ends the enumeration.
        for (long long id = enumerator->Next(); id >= 0; id = enumerator->Next())
            ids.push_back(id);
        if (!by_ids)
            keep.emplace(ids.begin(), ids.end());
    }
    // The key is read first: a row is visited only once its key is known.
    const auto read = [&](sqlite3_stmt* found) {
        // Returning true means carry on. Rows outside the selection leave before the key is read,
        // so their keys do not enter result.keys.
        if (keep && !keep->count(sqlite3_column_int64(found, 0)))
            return true;
        std::uint32_t row_key = 0;
        if (key && !key->read(found, 2, row_key, result.keys))
            return false;
        const int storage = sqlite3_column_type(found, 1);
        // A row without a shape is still announced, with no vertices to follow.
        if (storage == SQLITE_NULL) {
            row(row_key, false);
            return true;
        }
        if (storage != SQLITE_BLOB)
            return false;
        // SQLite keeps this memory valid only until the statement is stepped or reset, so the blob
        // is used up within this call.
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(found, 1));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(found, 1));
        const std::optional<GpkgBlobWkb> wkb = gpkg_blob_wkb(blob, size);
        if (!wkb)
            return false;
        // Vertices go to the caller as they are read: the row is announced
        // first, as not empty when the blob says so.
        row(row_key, !wkb->empty);
        std::size_t vertices = 0;
        WkbVertices reader(blob + wkb->offset, blob + size, point);
        // The blob's empty flag must agree with what was read: flagged empty with 0 vertices
        // passes, flagged empty with 5 fails, and so does unflagged with 0.
        return reader.read_shape(vertices) && (vertices > 0) != wkb->empty;
    };
    std::size_t rows = 0;
    QueryTime query_time;
    const auto next = [&]() -> Step {
        // Counts steps, not rows found: check first runs before step 1024, so a shorter search
        // never calls it.
        if (++rows % 1024 == 0)
            check();
        return step(statement.get(), spec.where, query_time);
    };
    if (by_ids) {
        for (GIntBig id : ids) {
            // SQLite refuses to bind to a statement that has been stepped and not reset.
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, id);
            const Step found = next();
            // Done means that no row has this id, which is passed over rather than treated as a
            // failure.
            if (found == Step::Failed || (found == Step::Row && !read(statement.get())))
                return std::nullopt;
        }
        return result;
    }
    for (;;) {
        const Step found = next();
        if (found == Step::Done)
            return result;
        if (found == Step::Failed || !read(statement.get()))
            return std::nullopt;
    }
}

}  // namespace gdb
