/*
 * Writes attribute values of existing features through a prepared SQLite UPDATE rather than OGR's
 * SetFeature. An object exists only where the dataset gives out an SQLite handle and the layer has
 * an id column. Each write picks the set fields, checks their types, reuses or prepares the
 * statement, then binds and runs it; false means that no row was updated here.
 */
#include "platform/geodatabase/attribute_update.h"

#include <cmath>
#include <string>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include "platform/geodatabase/sql_name.h"

namespace gdb {

std::unique_ptr<AttributeUpdate> AttributeUpdate::open(GDALDataset& dataset, OGRLayer& layer)
{
    auto* db = static_cast<sqlite3*>(dataset.GetInternalHandle("SQLITE_HANDLE"));
    if (!db || !*layer.GetFIDColumn())
        return nullptr;
    return std::unique_ptr<AttributeUpdate>(new AttributeUpdate(db, layer));
}

AttributeUpdate::AttributeUpdate(sqlite3* db, OGRLayer& layer) : db_(db), layer_(layer)
{
}

AttributeUpdate::~AttributeUpdate()
{
    // The connection is borrowed from the dataset, so this must run while it is still open. A null
    // statement is accepted.
    sqlite3_finalize(statement_);
}

// Settles before any SQL is built whether each value can be bound. A null passes whatever its
// type, while dates, lists and binary values are refused.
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
        case OFTString:
            break;
        case OFTReal:
            // OGR has its own forms for NaN and infinities.
            if (!std::isfinite(feature.GetFieldAsDoubleUnsafe(i)))
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

sqlite3_stmt* AttributeUpdate::statement_for(const OGRFeature& feature, const std::vector<int>& fields)
{
    // The order counts as well: fields {2, 5} after {5, 2} prepare a new statement, because
    // parameters are bound by position.
    if (statement_ && fields == columns_)
        return statement_;
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    columns_.clear();
    std::string sql = "UPDATE " + quoted_sql_name(layer_.GetName()) + " SET ";
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k)
            sql += ", ";
        // Names cannot be bound as parameters, so they are quoted into the text; values go in
        // through the placeholders.
        sql += quoted_sql_name(feature.GetFieldDefnRef(fields[k])->GetNameRef()) + " = ?";
    }
    sql += " WHERE " + quoted_sql_name(layer_.GetFIDColumn()) + " = ?";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        return nullptr;
    }
    columns_ = fields;
    return statement_;
}

void AttributeUpdate::bind(const OGRFeature& feature, const std::vector<int>& fields, sqlite3_stmt* statement) const
{
    // SQLite numbers parameters from 1. Three fields take 1 to 3 in the order of the SET list, and
    // the row id takes 4.
    int parameter = 1;
    for (int i : fields) {
        if (feature.IsFieldNullUnsafe(i)) {
            sqlite3_bind_null(statement, parameter++);
            continue;
        }
        switch (feature.GetFieldDefnRef(i)->GetType()) {
        case OFTInteger:
            sqlite3_bind_int(statement, parameter++, feature.GetFieldAsIntegerUnsafe(i));
            break;
        case OFTInteger64:
            sqlite3_bind_int64(statement, parameter++, feature.GetFieldAsInteger64Unsafe(i));
            break;
        case OFTReal:
            sqlite3_bind_double(statement, parameter++, feature.GetFieldAsDoubleUnsafe(i));
            break;
        default:
            // SQLITE_STATIC makes no copy: the feature's own string must stay unchanged until
            // write has run the statement and cleared the bindings.
            sqlite3_bind_text(statement, parameter++, feature.GetFieldAsStringUnsafe(i), -1, SQLITE_STATIC);
            break;
        }
    }
    sqlite3_bind_int64(statement, parameter, feature.GetFID());
}

bool AttributeUpdate::write(const OGRFeature& feature, const std::vector<int>& fields)
{
    // Like SetFeature, an unset field keeps its stored value.
    set_fields_.clear();
    for (int i : fields)
        if (feature.IsFieldSetUnsafe(i))
            set_fields_.push_back(i);
    if (!handles(feature, set_fields_))
        return false;
    sqlite3_stmt* statement = statement_for(feature, set_fields_);
    if (!statement)
        return false;
    bind(feature, set_fields_, statement);
    const int status = sqlite3_step(statement);
    // The reset readies the statement for its next use, and clearing drops the pointers into this
    // feature, which may be gone by then.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // An UPDATE that matches no row also ends with SQLITE_DONE; the change count reveals the
    // missing id. Rows rewritten with equal values still count.
    if (status != SQLITE_DONE || sqlite3_changes(db_) == 0)
        return false;
    if (!marked_changed_)
        mark_changed();
    return true;
}

// Runs once per object, after its first successful write. The flag is set first and the outcome is
// not reported, so a failed stamp is neither retried nor turns the write into a failure.
void AttributeUpdate::mark_changed()
{
    // What OGR does for a layer it wrote: the table's change time.
    marked_changed_ = true;
    sqlite3_stmt* statement = nullptr;
    const char* sql = "UPDATE gpkg_contents SET last_change = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') "
                      "WHERE lower(table_name) = lower(?)";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, layer_.GetName(), -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
}

}  // namespace gdb
