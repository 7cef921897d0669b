#include "platform/geodatabase/append_undo.h"

#include <iostream>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

TableCore* shapefile_core(ITable* table)
{
    TableCore* core = table_core_of(table);
    return core && core->workspace().kind() == WorkspaceKind::ShapefileFolder ? core : nullptr;
}

// Every record, deleted ones included: the driver's count without a filter.
long long record_count(TableCore& core)
{
    core.claim_layer(nullptr);
    GdalErrorScope quiet;
    return core.layer().GetFeatureCount(FALSE);
}

}  // namespace

AppendUndo::AppendUndo(ITable* table)
{
    if (TableCore* core = shapefile_core(table)) {
        table_ = table;
        records_ = record_count(*core);
    }
}

AppendUndo::~AppendUndo()
{
    TableCore* core = table_ ? shapefile_core(table_) : nullptr;
    if (!core || core->deleted())
        return;
    try {
        const long long now = record_count(*core);
        if (now <= records_)
            return;
        // Deleted as the table deletes any row: the ids of the other rows
        // stay, and the records are packed out where nothing holds an id.
        for (long long fid = records_; fid < now; ++fid)
            core->remove(fid);
        core->verify_written();
    } catch (const _com_error& error) {
        std::cerr << to_utf8(error.Description()) << std::endl;
    }
}

}  // namespace gdb
