/*
 * Reads one shape at a time from a GeoPackage table through SQLite's blob handles. open makes a
 * second, read-only connection to the file; read picks between it and the driver's, copies the
 * blob block by block, finds the WKB behind the GeoPackage header and has shape_from_wkb build the
 * geometry. The callback runs during both the copying and the building, so a cancel can end
 * either. Failures to open, read or decode the blob leave as GpkgShapeError.
 */
#include "platform/geodatabase/geopackage/gpkg_shape_reader.h"

#include <ogr_geometry.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/geodatabase/geopackage/gpkg_blob_bytes.h"
#include "platform/geodatabase/geopackage/read_only_uri.h"
#include "platform/geodatabase/geopackage/second_reader.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/geopackage/sqlite_prepared.h"
#include "platform/geodatabase/geopackage/wkb_shape.h"

namespace gdb {
namespace {

using OpenBlob = std::unique_ptr<sqlite3_blob, decltype(&sqlite3_blob_close)>;

// Vertices between callbacks while the shape is built: about a block's
// bytes of plain XY vertices.
std::size_t block_vertices(std::size_t block_bytes)
{
    // An XY vertex takes two doubles, 16 bytes, so a block of 1 MiB gives 65,536 vertices; at
    // least 1 for tiny blocks.
    return std::max<std::size_t>(block_bytes / 16, 1);
}

}  // namespace

BlobBytes read_blob_in_blocks(sqlite3_blob* blob, const std::function<void()>& between_blocks, std::size_t block_bytes)
{
    const int size = std::max(sqlite3_blob_bytes(blob), 0);
    BlobBytes value{std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(size)),
                    static_cast<std::size_t>(size)};
    // A block of 0 bytes would never advance the loop, and the upper bound keeps the size within
    // int.
    const int block = static_cast<int>(std::clamp<std::size_t>(block_bytes, 1, std::size_t{1} << 30));
    for (int at = 0; at < size;) {
        const int n = std::min(block, size - at);
        if (sqlite3_blob_read(blob, value.data.get() + at, n, at) != SQLITE_OK)
            throw GpkgShapeError("could not be read");
        at += n;
        // A value of 2.5 MiB in blocks of 1 MiB takes three reads and two callbacks.
        if (at < size)
            between_blocks();
    }
    return value;
}

GpkgShapeReader::GpkgShapeReader(sqlite3* db, std::string table, std::string column)
    : db_(db), table_(std::move(table)), column_(std::move(column))
{
}

GpkgShapeReader::~GpkgShapeReader()
{
    sqlite3_close(db_);
}

std::unique_ptr<GpkgShapeReader> GpkgShapeReader::open(sqlite3* db, std::string table, std::string column,
                                                       std::chrono::milliseconds busy_wait)
{
    // The file name belongs to db, so it is used only while db is open.
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!db || !sqlite3_get_autocommit(db) || !second_reader_possible(db, file))
        return nullptr;
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(read_only_sqlite_uri(file).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // The reader owns the handle before the result is checked, because SQLite usually gives one
    // even when opening fails and it must still be closed. Closing a null handle does nothing.
    std::unique_ptr<GpkgShapeReader> reader(new GpkgShapeReader(raw, std::move(table), std::move(column)));
    if (opened != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(raw, static_cast<int>(busy_wait.count()));
    return reader;
}

// Stops at the first row that is long enough; a null value has a null length and never matches.
bool GpkgShapeReader::holds_value_longer_than(std::uint64_t bytes) const
{
    // length() of a blob column reads the row's header, not its overflow pages.
    const PreparedStatement longer = prepare_statement(db_,
                                                       "SELECT 1 FROM " + quoted_sql_name(table_) + " WHERE length(" +
                                                           quoted_sql_name(column_) + ") > ?1 LIMIT 1");
    if (!longer)
        return false;
    sqlite3_bind_int64(longer.get(), 1, static_cast<sqlite3_int64>(bytes));
    return sqlite3_step(longer.get()) == SQLITE_ROW;
}

std::unique_ptr<OGRGeometry> GpkgShapeReader::read(sqlite3* driver_db, std::int64_t rowid,
                                                   const std::function<void()>& between_blocks,
                                                   std::size_t block_bytes) const
{
    // A null driver_db, or one without a transaction on main, leaves the read to our own
    // connection.
    sqlite3* db = driver_db && sqlite3_txn_state(driver_db, "main") != SQLITE_TXN_NONE ? driver_db : db_;
    // Filled in an inner scope, so that the blob handle and its hold on the database are gone
    // before the shape is built.
    BlobBytes value;
    {
        sqlite3_blob* raw = nullptr;
        const int status = sqlite3_blob_open(db, "main", table_.c_str(), column_.c_str(), rowid, 0, &raw);
        OpenBlob blob(raw, &sqlite3_blob_close);
        if (status != SQLITE_OK) {
            // A null value has no blob to open; neither has a missing row.
            const PreparedStatement type = prepare_statement(db,
                                                             "SELECT typeof(" + quoted_sql_name(column_) + ") FROM " +
                                                                 quoted_sql_name(table_) + " WHERE rowid = ?1");
            if (type) {
                sqlite3_bind_int64(type.get(), 1, rowid);
                if (sqlite3_step(type.get()) == SQLITE_ROW &&
                    sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(type.get(), 0)), "null") == 0)
                    return nullptr;
            }
            // A missing row ends here too, as the query above finds nothing; the text is that of
            // the failed open, not of the query.
            throw GpkgShapeError(std::string("could not be read (") + sqlite3_errstr(status) + ")");
        }
        value = read_blob_in_blocks(blob.get(), between_blocks, block_bytes);
    }
    // The offset found is never beyond the size, so the subtraction below cannot wrap.
    const std::optional<GpkgBlobWkb> wkb = gpkg_blob_wkb(value.data.get(), value.size);
    if (!wkb)
        throw GpkgShapeError("is not stored as a standard GeoPackage geometry");
    try {
        return shape_from_wkb(value.data.get() + wkb->offset, value.size - wkb->offset, between_blocks,
                              block_vertices(block_bytes));
    } catch (const WkbShapeError& error) {
        // Only decoding errors are translated; what the callback throws to stop the read passes
        // through.
        throw GpkgShapeError(error.what());
    }
}

}  // namespace gdb
