#include "platform/geodatabase/geopackage/stored_polygons.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/geopackage/attribute_update.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geopackage/gpkg_blob_bytes.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/sub_fields.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/geopackage/wkb_cursor.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/write_batch.h"

namespace gdb {
namespace {

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Plain two-dimensional WKB, bounds-checked; false for anything else.
// The rings' storage of the row before is reused: no allocation a row.
class WkbRings {
public:
    WkbRings(const unsigned char* at, const unsigned char* end) : cursor_(at, end) {}

    bool read_shape(std::vector<geometry::PathData>& rings)
    {
        const bool read = read_parts(rings);
        rings.resize(used_);
        return read;
    }

private:
    bool read_parts(std::vector<geometry::PathData>& rings)
    {
        bool little_endian = false;
        std::uint32_t type = 0;
        if (!cursor_.header(little_endian, type))
            return false;
        if (type == wkb_polygon)
            return polygon(little_endian, rings);
        if (type != wkb_multi_polygon)
            return false;
        std::uint32_t count = 0;
        if (!cursor_.u32(little_endian, count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            bool part_endian = false;
            std::uint32_t part_type = 0;
            if (!cursor_.header(part_endian, part_type) || part_type != wkb_polygon || !polygon(part_endian, rings))
                return false;
        }
        return true;
    }

    geometry::PathData& next_ring(std::vector<geometry::PathData>& rings)
    {
        if (used_ == rings.size())
            rings.emplace_back();
        geometry::PathData& ring = rings[used_++];
        ring.shapes.clear();
        return ring;
    }

    bool polygon(bool little_endian, std::vector<geometry::PathData>& rings)
    {
        std::uint32_t ring_count = 0;
        if (!cursor_.u32(little_endian, ring_count))
            return false;
        for (std::uint32_t r = 0; r < ring_count; ++r) {
            std::uint32_t points = 0;
            if (!cursor_.u32(little_endian, points))
                return false;
            const unsigned char* at = cursor_.xy_pairs(points);
            if (!at)
                return false;
            auto& vertices = next_ring(rings).vertices;
            // Fresh vertices: only x and y are read, and a caller may have
            // set z or m of the previous row's.
            vertices.assign(points, geometry::Vertex{});
            // Most blobs are in the machine's own order: copied as they are.
            const bool native = little_endian == (std::endian::native == std::endian::little);
            for (auto& v : vertices) {
                if (native) {
                    std::memcpy(&v.x, at, 8);
                    std::memcpy(&v.y, at + 8, 8);
                } else {
                    v.x = read_double(at, little_endian);
                    v.y = read_double(at + 8, little_endian);
                }
                at += 16;
                if (!std::isfinite(v.x) || !std::isfinite(v.y))
                    return false;
            }
        }
        return true;
    }

    WkbCursor cursor_;
    std::size_t used_ = 0;
};

// The rings of a stored GeoPackage geometry blob, in place of those rings
// holds; false for what the driver reads in a way of its own.
bool blob_rings(const unsigned char* blob, std::size_t size, std::vector<geometry::PathData>& rings)
{
    const std::optional<GpkgBlobWkb> wkb = gpkg_blob_wkb(blob, size);
    if (!wkb)
        return false;
    WkbRings reader(blob + wkb->offset, blob + size);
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

constexpr const char* measure_function_name = "velkor_stored_measure";

using Measure = std::function<std::optional<double>(std::vector<geometry::PathData>&)>;

// What the measuring function of one update works with. SQLite owns it: a
// function it could not remove (statements of others still running) stays
// registered, disarmed, until the connection closes.
struct MeasureRun {
    const Measure* measure = nullptr;
    const std::function<void()>* check = nullptr;
    std::span<const double> factors;
    std::vector<GIntBig>* others = nullptr;
    std::vector<geometry::PathData> rings;
    std::vector<double> values;
    GIntBig fid = 0;
    bool measured = false;  // the row fid is measured
    bool refused = false;
    std::exception_ptr failure;
    std::size_t rows = 0;

    void disarm()
    {
        measure = nullptr;
        check = nullptr;
        others = nullptr;
        factors = {};
    }

    // False at a row the blob reader does not read; values empty when the
    // caller measures the row another way.
    bool measure_row(sqlite3_value* blob)
    {
        if (++rows % 1024 == 0)
            (*check)();
        values.clear();
        if (sqlite3_value_type(blob) != SQLITE_BLOB ||
            !blob_rings(static_cast<const unsigned char*>(sqlite3_value_blob(blob)),
                        static_cast<std::size_t>(sqlite3_value_bytes(blob)), rings))
            return false;
        if (const std::optional<double> area = (*measure)(rings)) {
            for (double factor : factors)
                values.push_back(*area * factor);
            // OGR has forms of its own for what is not finite.
            for (double value : values)
                if (!std::isfinite(value))
                    values.clear();
        }
        if (values.empty())
            others->push_back(fid);
        return true;
    }
};

// (id, blob, field number, stored value): the field's new value. The first
// field of a row measures it; the others take the same measure.
void measured_value(sqlite3_context* context, int, sqlite3_value** args)
{
    auto* run = static_cast<MeasureRun*>(sqlite3_user_data(context));
    if (!run->measure) {
        sqlite3_result_error(context, "no measuring update is running", -1);
        return;
    }
    // A row without a shape keeps its values.
    if (sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_value(context, args[3]);
        return;
    }
    const GIntBig fid = sqlite3_value_int64(args[0]);
    if (!run->measured || fid != run->fid) {
        run->fid = fid;
        run->measured = true;
        try {
            if (!run->measure_row(args[1])) {
                run->refused = true;
                sqlite3_result_error(context, "a shape is stored in a form of its own", -1);
                return;
            }
        } catch (...) {
            run->failure = std::current_exception();
            sqlite3_result_error(context, "stopped", -1);
            return;
        }
    }
    const int field = sqlite3_value_int(args[2]);
    if (run->values.empty() || field < 0 || static_cast<std::size_t>(field) >= run->values.size())
        sqlite3_result_value(context, args[3]);
    else
        sqlite3_result_double(context, run->values[static_cast<std::size_t>(field)]);
}

void destroy_run(void* run)
{
    delete static_cast<MeasureRun*>(run);
}

// The measuring function, registered on the connection for one update.
class MeasureFunction {
public:
    explicit MeasureFunction(sqlite3* db) : db_(db), run_(new MeasureRun)
    {
        // SQLite destroys the run when this fails as well. Direct only: no
        // trigger or view of the file can call it.
        registered_ = sqlite3_create_function_v2(db_, measure_function_name, 4, SQLITE_UTF8 | SQLITE_DIRECTONLY, run_,
                                                 measured_value, nullptr, nullptr, destroy_run) == SQLITE_OK;
    }
    ~MeasureFunction()
    {
        if (!registered_)
            return;
        run_->disarm();
        // Refused while other statements run: the function then stays, disarmed.
        sqlite3_create_function_v2(db_, measure_function_name, 4, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
    }
    MeasureFunction(const MeasureFunction&) = delete;
    MeasureFunction& operator=(const MeasureFunction&) = delete;

    bool registered() const { return registered_; }
    MeasureRun& run() { return *run_; }

private:
    sqlite3* db_;
    MeasureRun* run_;
    bool registered_ = false;
};

// The names of double attribute fields this library may write by statement;
// empty when one is not.
std::vector<std::string> writable_double_columns(TableCore& core, const std::vector<long>& fields)
{
    std::vector<std::string> names;
    for (long field : fields) {
        if (field < 0 || field >= core.field_count())
            return {};
        const FieldBinding& binding = core.binding(field);
        if (binding.kind != FieldBinding::Kind::Attribute || !binding.editable || binding.ogr_type != OFTReal)
            return {};
        names.emplace_back(core.definition().GetFieldDefn(binding.ogr_index)->GetNameRef());
    }
    return names;
}

}  // namespace

bool update_stored_polygons(ITable* table, const std::vector<long>& fields, std::span<const double> factors,
                            const Measure& measure, std::vector<GIntBig>& others, const std::function<void()>& check)
{
    others.clear();
    TableCore* core = table_core_of(table);
    if (!core || core->deleted() || core->workspace().kind() != WorkspaceKind::GeoPackage ||
        !core->workspace().has_dataset() || core->shape_type() != esriGeometryPolygon || core->has_z() ||
        core->has_m() || core->length_field_index() >= 0 || core->area_field_index() >= 0 || fields.empty() ||
        fields.size() != factors.size())
        return false;
    const std::vector<std::string> columns = writable_double_columns(*core, fields);
    if (!columns.empty())
        core->workspace().open_for_update();
    OGRLayer& layer = core->layer();
    const std::string fid = layer.GetFIDColumn();
    const std::string geometry_column = layer.GetGeometryColumn();
    auto* db = static_cast<sqlite3*>(core->workspace().dataset().GetInternalHandle("SQLITE_HANDLE"));
    // A read-only class is refused the way a cursor refuses it.
    if (columns.empty() || fid.empty() || geometry_column.empty() || !db || !layer.TestCapability(OLCSequentialWrite))
        return false;
    // Rows an update still holds reach the file first.
    core->write_held_rows();
    WriteBatch batch(core->workspace());
    // A failing statement is undone alone only inside a transaction.
    if (!core->workspace().in_transaction())
        return false;

    MeasureFunction function(db);
    if (!function.registered())
        return false;
    MeasureRun& run = function.run();
    run.measure = &measure;
    run.check = &check;
    run.factors = factors;
    run.others = &others;

    const std::string id = quoted_sql_name(fid);
    const std::string shape = quoted_sql_name(geometry_column);
    std::string sql = "UPDATE " + quoted_sql_name(layer.GetName()) + " SET ";
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::string column = quoted_sql_name(columns[k]);
        sql += (k ? ", " : "") + column + " = " + measure_function_name + "(" + id + ", " + shape + ", " +
            std::to_string(k) + ", " + column + ")";
    }
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return false;
    }
    Statement statement(prepared);
    core->workspace().note_write();
    const int status = sqlite3_step(statement.get());
    const std::string reason = sqlite3_errmsg(db);
    statement.reset();
    if (status != SQLITE_DONE) {
        // The statement failed as a whole: it wrote nothing.
        others.clear();
        if (run.failure)
            std::rethrow_exception(run.failure);
        if (run.refused)
            return false;
        raise(E_FAIL, L"Cannot store the rows of '" + from_utf8(layer.GetName()) + L"': " + from_utf8(reason) + L".");
    }
    if (sqlite3_changes(db) > 0)
        mark_table_changed(db, layer.GetName());
    batch.end();
    return true;
}

bool read_stored_polygons(ITable* table, ISelectionSet* selection,
                          const std::function<void(GIntBig, std::vector<geometry::PathData>&)>& visit,
                          const std::function<void()>& check)
{
    TableCore* core = table_core_of(table);
    if (!core || core->deleted() || core->workspace().kind() != WorkspaceKind::GeoPackage ||
        !core->workspace().has_dataset() || core->shape_type() != esriGeometryPolygon || core->has_z() || core->has_m())
        return false;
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
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(row, 1));
        if (!blob_rings(blob, static_cast<std::size_t>(sqlite3_column_bytes(row, 1)), rings))
            return false;
        visit(sqlite3_column_int64(row, 0), rings);
        return true;
    };
    const auto next = [&]() {
        if (++read % 1024 == 0)
            check();
        return step(statement.get());
    };
    if (selection) {
        IEnumIDsPtr ids = selection->IDs();
        for (long long id = ids->Next(); id >= 0; id = ids->Next()) {
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, id);
            const Step found = next();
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
        in_batch_ = false;
        core_.workspace().end_batch();
    }
    core_.verify_written();
}

}  // namespace gdb
