/*
 * Reads polygon rings straight from GeoPackage blobs and writes real-valued columns back, both
 * without a full feature for each row. Reading steps through an SQLite statement, checks each
 * blob's header, parses the WKB behind it into a reused ring list and hands that to the caller's
 * visitor. Writing reuses one partial feature for row after row inside a workspace batch. A writer
 * is opened first, then written to, and flushed last, since flushing is what reports errors of the
 * batch.
 */
#include "platform/geodatabase/stored_polygons.h"

#include <cmath>
#include <string>
#include <utility>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/gpkg_blob_bytes.h"
#include "platform/geodatabase/sql_name.h"
#include "platform/geodatabase/sub_fields.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {
namespace {

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Indexed by the envelope code in the blob's flags: the bytes of doubles between the header and
// the WKB, such as 32 for the four of code 1.
constexpr std::size_t envelope_bytes[] = {0, 32, 48, 48, 64};
// Types are compared whole, so a type number that also marks Z or M matches neither constant and
// the shape is refused.
constexpr std::uint32_t wkb_polygon = 3;
constexpr std::uint32_t wkb_multi_polygon = 6;

// Plain two-dimensional WKB, bounds-checked; false for anything else.
class WkbRings {
public:
    WkbRings(const unsigned char* at, const unsigned char* end) : at_(at), end_(end) {}

    // Appends the rings of all parts to one flat list, with no mark of where a part ends. After
    // false the list may hold rings read before the fault, so it must not be used.
    bool read_shape(std::vector<geometry::PathData>& rings)
    {
        bool little_endian = false;
        std::uint32_t type = 0;
        if (!header(little_endian, type))
            return false;
        if (type == wkb_polygon)
            return polygon(little_endian, rings);
        if (type != wkb_multi_polygon)
            return false;
        std::uint32_t count = 0;
        if (!u32(little_endian, count))
            return false;
        // A huge count cannot keep this running: each part needs at least its header, so the loop
        // fails once the bytes run out.
        for (std::uint32_t i = 0; i < count; ++i) {
            // Each part has a byte order of its own, which may differ from that of the enclosing
            // shape.
            bool part_endian = false;
            std::uint32_t part_type = 0;
            if (!header(part_endian, part_type) || part_type != wkb_polygon || !polygon(part_endian, rings))
                return false;
        }
        return true;
    }

private:
    bool header(bool& little_endian, std::uint32_t& type)
    {
        // Five bytes are the byte-order mark and the four of the type; a mark other than 0 or 1 is
        // refused.
        if (end_ - at_ < 5 || *at_ > 1)
            return false;
        little_endian = *at_ == 1;
        ++at_;
        return u32(little_endian, type);
    }

    bool u32(bool little_endian, std::uint32_t& value)
    {
        if (end_ - at_ < 4)
            return false;
        value = read_u32(at_, little_endian);
        at_ += 4;
        return true;
    }

    bool polygon(bool little_endian, std::vector<geometry::PathData>& rings)
    {
        std::uint32_t ring_count = 0;
        if (!u32(little_endian, ring_count))
            return false;
        for (std::uint32_t r = 0; r < ring_count; ++r) {
            std::uint32_t points = 0;
            // Dividing the bytes left avoids an overflow in points * 16 and comes before the
            // resize, so a false count allocates nothing. With 80 bytes left, 5 points fit and a
            // count of 6 is refused.
            if (!u32(little_endian, points) || static_cast<std::size_t>(end_ - at_) / 16 < points)
                return false;
            auto& vertices = rings.emplace_back().vertices;
            vertices.resize(points);
            for (auto& v : vertices) {
                v.x = read_double(at_, little_endian);
                v.y = read_double(at_ + 8, little_endian);
                at_ += 16;
                if (!std::isfinite(v.x) || !std::isfinite(v.y))
                    return false;
            }
        }
        return true;
    }

    const unsigned char* at_;
    const unsigned char* end_;
};

// The rings of a stored GeoPackage geometry blob; false for what the
// driver reads in a way of its own.
bool blob_rings(const unsigned char* blob, std::size_t size, std::vector<geometry::PathData>& rings)
{
    // The size test comes first, so the null pointer SQLite gives for an empty blob is not read.
    if (size < gpkg_header_bytes || blob[0] != 'G' || blob[1] != 'P' || blob[2] != 0)
        return false;
    const unsigned flags = blob[3];
    // Bits 1 to 3 hold the envelope code: flags of 0x03 give (3 >> 1) & 7 = 1, so the WKB starts
    // 32 bytes after the header. Bit 0, the header's byte order, is not needed because the WKB
    // states its own.
    const unsigned envelope = (flags >> 1) & 7u;
    if ((flags & 0x20u) || envelope > 4)
        return false;
    const std::size_t wkb = gpkg_header_bytes + envelope_bytes[envelope];
    if (size < wkb)
        return false;
    WkbRings reader(blob + wkb, blob + size);
    return reader.read_shape(rings);
}

enum class Step { Row, Done, Failed };

Step step(sqlite3_stmt* statement)
{
    const int status = sqlite3_step(statement);
    if (status == SQLITE_ROW)
        return Step::Row;
    return status == SQLITE_DONE ? Step::Done : Step::Failed;
}

}  // namespace

// False can come after some rows were already visited, so the caller must then drop what it
// gathered before reading another way. Rows with a null geometry are passed over without a visit
// and do not count as a failure. The ring list is cleared and reused for each row, so a visitor
// has to copy or move out what it keeps.
bool read_stored_polygons(ITable* table, ISelectionSet* selection,
                          const std::function<void(GIntBig, std::vector<geometry::PathData>&)>& visit,
                          const std::function<void()>& check)
{
    TableCore* core = table_core_of(table);
    if (!core || core->deleted() || core->workspace().kind() != WorkspaceKind::GeoPackage ||
        !core->workspace().has_dataset() || core->shape_type() != esriGeometryPolygon || core->has_z() || core->has_m())
        return false;
    // Selected ids mean rows of their own table only.
    if (selection && table_core_of(selection->Target()) != core)
        return false;
    OGRLayer& layer = core->layer();
    const std::string fid = layer.GetFIDColumn();
    const std::string geometry_column = layer.GetGeometryColumn();
    auto* db = static_cast<sqlite3*>(core->workspace().dataset().GetInternalHandle("SQLITE_HANDLE"));
    if (fid.empty() || geometry_column.empty() || !db)
        return false;
    // Rows an update still holds reach the file before it is read past the layer.
    core->write_held_rows();
    std::string sql = "SELECT " + quoted_sql_name(fid) + ", " + quoted_sql_name(geometry_column) + " FROM " +
        quoted_sql_name(layer.GetName());
    if (selection)
        sql += " WHERE " + quoted_sql_name(fid) + " = ?";
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return false;
    }
    const Statement statement(prepared);

    std::vector<geometry::PathData> rings;
    std::size_t read = 0;
    // False for a row this does not read.
    const auto take = [&](sqlite3_stmt* row) {
        const int storage = sqlite3_column_type(row, 1);
        if (storage == SQLITE_NULL)
            return true;
        if (storage != SQLITE_BLOB)
            return false;
        rings.clear();
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(row, 1));
        if (!blob_rings(blob, static_cast<std::size_t>(sqlite3_column_bytes(row, 1)), rings))
            return false;
        visit(sqlite3_column_int64(row, 0), rings);
        return true;
    };
    const auto next = [&]() {
        // The caller's check runs before steps 1024, 2048 and so on, counting looked-up ids as
        // well as scanned rows.
        if (++read % 1024 == 0)
            check();
        return step(statement.get());
    };
    if (selection) {
        IEnumIDsPtr ids = selection->IDs();
        for (long long id = ids->Next(); id >= 0; id = ids->Next()) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes first.
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, id);
            const Step found = next();
            // Done means that no row has this id any more; it is skipped, unlike a failed step.
            if (found == Step::Failed || (found == Step::Row && !take(statement.get())))
                return false;
        }
        return true;
    }
    for (;;) {
        const Step found = next();
        if (found == Step::Done)
            return true;
        if (found == Step::Failed || !take(statement.get()))
            return false;
    }
}

// Null unless every field is an editable real attribute and the class has neither a length nor an
// area field. Table field numbers are turned into OGR field indexes here, in the order given,
// which is the order each write expects its values in.
std::unique_ptr<StoredValueWriter> StoredValueWriter::open(ITable* table, std::vector<long> fields)
{
    TableCore* core = table_core_of(table);
    if (!core || core->deleted() || core->workspace().kind() != WorkspaceKind::GeoPackage ||
        !core->workspace().has_dataset() || core->length_field_index() >= 0 || core->area_field_index() >= 0 ||
        fields.empty())
        return nullptr;
    std::vector<int> ogr_fields;
    for (long field : fields) {
        if (field < 0 || field >= core->field_count())
            return nullptr;
        const FieldBinding& binding = core->binding(field);
        if (binding.kind != FieldBinding::Kind::Attribute || !binding.editable || binding.ogr_type != OFTReal)
            return nullptr;
        ogr_fields.push_back(binding.ogr_index);
    }
    return std::unique_ptr<StoredValueWriter>(new StoredValueWriter(*core, std::move(ogr_fields)));
}

StoredValueWriter::StoredValueWriter(TableCore& core, std::vector<int> ogr_fields)
    : core_(core), ogr_fields_(std::move(ogr_fields))
{
    // Remembers whether this writer has a batch to end, so that flush and the destructor do so
    // only once between them.
    in_batch_ = core_.workspace().begin_batch();
    fresh_feature();
}

StoredValueWriter::~StoredValueWriter()
{
    if (in_batch_) {
        try {
            core_.workspace().end_batch();
        } catch (const _com_error&) {
            // A destructor cannot report; flush is the call that does.
        }
    }
}

void StoredValueWriter::fresh_feature()
{
    feature_ = core_.new_feature();
    // Nothing else of the row was read: a write that cannot go by the
    // columns alone completes the row from the stored one first.
    mark_partial(*feature_, true);
}

// Values go by position to the fields given at opening. The feature is reused, with its id
// choosing the row, and only the listed columns are passed on for the update.
void StoredValueWriter::write(GIntBig fid, std::span<const double> values)
{
    // The general way completes the feature from its row; the next needs a clean one.
    if (!is_partial(*feature_))
        fresh_feature();
    feature_->SetFID(fid);
    for (std::size_t i = 0; i < ogr_fields_.size() && i < values.size(); ++i)
        feature_->SetField(ogr_fields_[i], values[i]);
    core_.update_attributes(*feature_, ogr_fields_);
}

void StoredValueWriter::flush()
{
    if (in_batch_) {
        // Cleared before the call, so that if ending the batch throws, the destructor does not try
        // to end it again.
        in_batch_ = false;
        core_.workspace().end_batch();
    }
    // Runs with or without a batch of its own, and after the batch has ended.
    core_.verify_written();
}

}  // namespace gdb
