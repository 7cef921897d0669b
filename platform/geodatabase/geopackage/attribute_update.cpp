#include "platform/geodatabase/geopackage/attribute_update.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geopackage/sql_name.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

// Rows a statement writes at most: beyond this the statement journal is
// already a small part of a row, and the rows held take memory.
constexpr std::size_t most_rows = 128;

}  // namespace

std::unique_ptr<AttributeUpdate> AttributeUpdate::open(GDALDataset& dataset, OGRLayer& layer)
{
    auto* db = static_cast<sqlite3*>(dataset.GetInternalHandle("SQLITE_HANDLE"));
    if (!db || !*layer.GetFIDColumn())
        return nullptr;
    return std::unique_ptr<AttributeUpdate>(new AttributeUpdate(db, layer));
}

AttributeUpdate::AttributeUpdate(sqlite3* db, OGRLayer& layer) : db_(db), layer_(layer) {}

AttributeUpdate::~AttributeUpdate()
{
    for (sqlite3_stmt* statement : statements_)
        sqlite3_finalize(statement);
}

bool AttributeUpdate::handles(const OGRFeature& feature, const std::vector<int>& fields) const
{
    if (fields.empty() || feature.GetFID() == OGRNullFID)
        return false;
    for (int i : fields) {
        if (feature.IsFieldNullUnsafe(i))
            continue;
        switch (feature.GetFieldDefnRef(i)->GetType()) {
        case OFTInteger:
        case OFTInteger64:
        case OFTString: break;
        case OFTReal:
            // OGR has its own forms for NaN and infinities.
            if (!std::isfinite(feature.GetFieldAsDoubleUnsafe(i)))
                return false;
            break;
        default: return false;
        }
    }
    return true;
}

bool AttributeUpdate::holds(GIntBig fid) const
{
    // Rows come mostly in id order: most ids are outside the range held.
    if (fids_.empty() || fid < lowest_ || fid > highest_)
        return false;
    return std::find(fids_.begin(), fids_.end(), fid) != fids_.end();
}

bool AttributeUpdate::hold(const OGRFeature& feature, const std::vector<int>& fields)
{
    // Like SetFeature, an unset field keeps its stored value.
    set_fields_.clear();
    for (int i : fields)
        if (feature.IsFieldSetUnsafe(i))
            set_fields_.push_back(i);
    if (!handles(feature, set_fields_))
        return false;
    // One statement sets one list of columns, and a row once. This row is
    // held even when the rows before it fail: their error is not its own.
    std::exception_ptr failure;
    if (set_fields_ != columns_ || fids_.size() >= most_rows || holds(feature.GetFID())) {
        try {
            write();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (set_fields_ != columns_) {
        for (sqlite3_stmt*& statement : statements_) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
        columns_ = set_fields_;
        column_names_.clear();
        for (int i : columns_)
            column_names_.push_back(feature.GetFieldDefnRef(i)->GetNameRef());
        // Columns the statement cannot name go the general way.
        if (!statement_for(1)) {
            columns_.clear();
            if (failure)
                std::rethrow_exception(failure);
            return false;
        }
    }
    const GIntBig fid = feature.GetFID();
    lowest_ = fids_.empty() ? fid : std::min(lowest_, fid);
    highest_ = fids_.empty() ? fid : std::max(highest_, fid);
    fids_.push_back(fid);
    for (int i : columns_) {
        if (feature.IsFieldNullUnsafe(i)) {
            values_.emplace_back();
            continue;
        }
        switch (feature.GetFieldDefnRef(i)->GetType()) {
        case OFTInteger:
        case OFTInteger64: values_.emplace_back(feature.GetFieldAsInteger64Unsafe(i)); break;
        case OFTReal: values_.emplace_back(feature.GetFieldAsDoubleUnsafe(i)); break;
        default: values_.emplace_back(std::string(feature.GetFieldAsStringUnsafe(i))); break;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

// One row: a plain UPDATE of the row by its id. More: the rows' values
// joined by id, so that the statement (and its journal) is one.
sqlite3_stmt* AttributeUpdate::statement_for(std::size_t rows)
{
    std::size_t slot = 0;
    while ((std::size_t{1} << slot) < rows)
        ++slot;
    if (statements_.size() <= slot)
        statements_.resize(slot + 1, nullptr);
    if (statements_[slot])
        return statements_[slot];
    const std::string table = quoted_sql_name(layer_.GetName());
    const std::string fid = quoted_sql_name(layer_.GetFIDColumn());
    std::string sql = "UPDATE " + table + " SET ";
    for (std::size_t k = 0; k < column_names_.size(); ++k) {
        if (k)
            sql += ", ";
        sql += quoted_sql_name(column_names_[k]) +
            (rows == 1 ? std::string(" = ?") : " = v.column" + std::to_string(k + 2));
    }
    if (rows == 1) {
        sql += " WHERE " + fid + " = ?";
    } else {
        std::string row = "(?";
        for (std::size_t k = 0; k < column_names_.size(); ++k)
            row += ",?";
        row += ")";
        sql += " FROM (VALUES " + row;
        for (std::size_t r = 1; r < rows; ++r)
            sql += "," + row;
        sql += ") AS v WHERE " + table + "." + fid + " = v.column1";
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    statements_[slot] = statement;
    return statement;
}

bool AttributeUpdate::write_rows(std::size_t first, std::size_t rows, long long& changed)
{
    // Without a statement (an SQLite without UPDATE ... FROM) the caller
    // writes the rows one by one.
    sqlite3_stmt* statement = statement_for(rows);
    if (!statement)
        return false;
    const std::size_t columns = columns_.size();
    int parameter = 1;
    const auto bind = [&](const Value& value) {
        if (const auto* i = std::get_if<GIntBig>(&value))
            sqlite3_bind_int64(statement, parameter, *i);
        else if (const auto* d = std::get_if<double>(&value))
            sqlite3_bind_double(statement, parameter, *d);
        else if (const auto* s = std::get_if<std::string>(&value))
            sqlite3_bind_text(statement, parameter, s->c_str(), static_cast<int>(s->size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(statement, parameter);
        ++parameter;
    };
    for (std::size_t r = first; r < first + rows; ++r) {
        if (rows > 1)
            sqlite3_bind_int64(statement, parameter++, fids_[r]);
        for (std::size_t k = 0; k < columns; ++k)
            bind(values_[r * columns + k]);
        if (rows == 1)
            sqlite3_bind_int64(statement, parameter++, fids_[r]);
    }
    sqlite3_step(statement);
    const bool done = sqlite3_reset(statement) == SQLITE_OK;
    sqlite3_clear_bindings(statement);
    if (done)
        changed += sqlite3_changes(db_);
    return done;
}

void AttributeUpdate::write()
{
    if (fids_.empty())
        return;
    const std::size_t total = fids_.size();
    long long changed = 0;
    std::size_t refused = 0;
    GIntBig first_refused = OGRNullFID;
    std::string reason;
    // SQLite ends the whole transaction on some failures (a full disk):
    // nothing more is written then.
    const bool in_transaction = !sqlite3_get_autocommit(db_);
    bool lost = false;
    const auto failed = [&](GIntBig fid) {
        if (refused++ == 0) {
            first_refused = fid;
            reason = sqlite3_errmsg(db_);
        }
        lost = in_transaction && sqlite3_get_autocommit(db_);
    };
    // Statements of a power of two of rows: a few statements kept serve any
    // number of rows. A statement that fails writes nothing; its rows are
    // then written one by one, so that only the rows refused are not.
    std::size_t done = 0;
    for (std::size_t rows = most_rows; rows > 0 && !lost; rows /= 2) {
        for (; total - done >= rows && !lost; done += rows) {
            if (write_rows(done, rows, changed))
                continue;
            if (rows > 1 && !(in_transaction && sqlite3_get_autocommit(db_))) {
                for (std::size_t r = done; r < done + rows && !lost; ++r)
                    if (!write_rows(r, 1, changed))
                        failed(fids_[r]);
            } else {
                failed(fids_[done]);
            }
        }
    }
    if (!marked_changed_ && changed > 0)
        mark_changed();
    if (!lost && refused == 0) {
        if (changed < static_cast<long long>(total))
            raise_missing_row();
        drop();
        return;
    }
    drop();
    const std::wstring table = from_utf8(layer_.GetName());
    if (lost)
        raise(E_FAIL, L"Cannot store the rows of '" + table + L"': " + from_utf8(reason) + L".");
    std::wstring text = L"Cannot store row " + std::to_wstring(first_refused) + L" of '" + table + L"'";
    if (refused > 1)
        text += L" and " + std::to_wstring(refused - 1) + (refused == 2 ? L" other row" : L" other rows");
    raise(E_FAIL, text + L": " + from_utf8(reason) + L".");
}

void AttributeUpdate::raise_missing_row()
{
    std::vector<GIntBig> fids = std::move(fids_);
    drop();
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT 1 FROM " + quoted_sql_name(layer_.GetName()) + " WHERE " +
        quoted_sql_name(layer_.GetFIDColumn()) + " = ?";
    GIntBig missing = fids.front();
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        for (GIntBig fid : fids) {
            sqlite3_bind_int64(statement, 1, fid);
            const bool stored = sqlite3_step(statement) == SQLITE_ROW;
            sqlite3_reset(statement);
            if (!stored) {
                missing = fid;
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    raise(E_FAIL,
          L"Cannot store row " + std::to_wstring(missing) + L" of '" + from_utf8(layer_.GetName()) +
              L"': it is no longer stored.");
}

void AttributeUpdate::drop()
{
    fids_.clear();
    values_.clear();
}

void AttributeUpdate::mark_changed()
{
    marked_changed_ = true;
    mark_table_changed(db_, layer_.GetName());
}

void mark_table_changed(sqlite3* db, const char* table)
{
    // What OGR does for a layer it wrote: the table's change time.
    sqlite3_stmt* statement = nullptr;
    const char* sql = "UPDATE gpkg_contents SET last_change = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') "
                      "WHERE lower(table_name) = lower(?)";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
}

}  // namespace gdb
