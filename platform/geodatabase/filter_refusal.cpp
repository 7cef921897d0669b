/*
 * Turns a where clause that a layer cannot serve into an exception naming the cause. One function
 * runs after the layer has refused a filter, and tells a damaged class from a bad clause by trying
 * the layer again with no filter at all. The other checks the double-quoted names of a GeoPackage
 * clause against the layer's columns and raises for the first one it lacks.
 */
#include "platform/geodatabase/filter_refusal.h"

#include <cpl_error.h>
#include <cpl_string.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/message_excerpt.h"
#include "platform/geodatabase/quoted_names.h"
#include "platform/geodatabase/table_core.h"

namespace gdb {

void raise_filter_refused(const TableCore& table, const std::string& where)
{
    // Copied before anything else: the trial call below can replace GDAL's last error, and the
    // message text belongs to GDAL.
    const CPLErr error_type = CPLGetLastErrorType();
    const CPLErrorNum error_number = CPLGetLastErrorNo();
    const std::string reason = CPLGetLastErrorMsg();
    // A layer that refuses even no filter cannot be read, whatever the
    // clause.
    if (where.empty() || table.layer().SetAttributeFilter(nullptr) != OGRERR_NONE) {
        WorkspaceCore& workspace = table.workspace();
        std::wstring problem = L"the class is damaged and cannot be read";
        if (workspace.kind() == WorkspaceKind::FileGdb)
            if (const auto file = file_gdb_table_file(workspace.dataset(), workspace.path(), table.layer_name());
                !file.empty())
                problem = L"its file '" + com::path_text(file.filename()) + L"' is damaged and cannot be read";
        // The exception has its own text, so GDAL's error is cleared and not left for a later look
        // at the last error.
        CPLErrorReset();
        raise(E_FAIL, L"Cannot read the rows of '" + com::path_text(workspace.path() / table.layer_name()) + L"': " +
                  problem + L".");
    }
    // Puts the clause's own error back, since the trial without a filter may have replaced it,
    // before raise_gdal runs.
    CPLErrorSetState(error_type, error_number, reason.c_str());
    raise_gdal(E_INVALIDARG, L"Invalid where clause \"" + message_excerpt(where) + L"\"");
}

void refuse_unknown_quoted_fields(const TableCore& table, const std::string& where)
{
    if (where.empty() || table.workspace().kind() != WorkspaceKind::GeoPackage)
        return;
    const auto names = double_quoted_names(where);
    if (!names)
        return;  // SQLite refuses an open quote itself.
    OGRLayer& layer = table.layer();
    const OGRFeatureDefn& definition = *layer.GetLayerDefn();
    const auto known = [&](const std::string& name) {
        // SQLite matches column names whatever their case.
        if (definition.GetFieldIndex(name.c_str()) >= 0 || EQUAL(name.c_str(), layer.GetFIDColumn()))
            return true;
        // Geometry columns are not among the fields GetFieldIndex searches, so they are compared
        // apart.
        for (int i = 0; i < definition.GetGeomFieldCount(); ++i)
            if (EQUAL(name.c_str(), definition.GetGeomFieldDefn(i)->GetNameRef()))
                return true;
        return false;
    };
    // With the fields NAME and POP, "pop" > 5 passes and "popul" > 5 is refused, naming popul.
    for (const std::string& name : *names)
        if (!known(name))
            raise(E_INVALIDARG, L"Invalid where clause \"" + message_excerpt(where) + L"\": \"" +
                      message_excerpt(name) + L"\" is not a field of '" + table.name() + L"'.");
}

}  // namespace gdb
