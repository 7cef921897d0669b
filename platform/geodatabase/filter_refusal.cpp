#include "platform/geodatabase/filter_refusal.h"

#include <cpl_error.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/message_excerpt.h"
#include "platform/geodatabase/table_core.h"

namespace gdb {

void raise_filter_refused(const TableCore& table, const std::string& where)
{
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
        CPLErrorReset();
        raise(E_FAIL, L"Cannot read the rows of '" + com::path_text(workspace.path() / table.layer_name()) + L"': " +
                  problem + L".");
    }
    CPLErrorSetState(error_type, error_number, reason.c_str());
    raise_gdal(E_INVALIDARG, L"Invalid where clause \"" + message_excerpt(where) + L"\"");
}

}  // namespace gdb
