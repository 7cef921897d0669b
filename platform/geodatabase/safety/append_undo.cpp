#include "platform/geodatabase/safety/append_undo.h"

#include <iostream>
#include <set>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/shapefile_run_lock.h"
#include "platform/geodatabase/safety/shapefile_sync.h"
#include "platform/geodatabase/safety/shapefile_write_gathering.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_core.h"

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
        const std::filesystem::path folder = core->workspace().files_folder(core->layer_name());
        const std::wstring name = from_utf8(core->layer_name());
        // A session's copy is its own; the folder's files take turns with
        // our other runs, and are left to a session that edits them.
        if (!core->workspace().is_being_edited()) {
            lock_ = lock_shapefile(folder, name);
            if (edited_in_live_session(folder, name))
                raise(E_FAIL, L"Cannot append to '" + name + L"': it is being edited in an edit session. Save or "
                                                              L"discard its edits first.");
            // Another run may have appended since the table read the files.
            core->notice_disk_changes();
        }
        table_ = table;
        // A shapefile this process made has its writes gathered; an append's
        // rows must reach the files before any header does.
        stop_gathering_writes(core->workspace().files_folder(core->layer_name()) / (core->layer_name() + ".shp"));
        records_ = record_count(*core);
        {
            // What the table wrote before the append is no part of it.
            GdalErrorScope quiet;
            core->layer().SyncToDisk();
        }
        record_ = std::make_unique<AppendRecord>(folder, name);
    }
}

void AppendUndo::keep()
{
    if (TableCore* core = table_ ? shapefile_core(table_) : nullptr; core && !core->deleted()) {
        core->claim_layer(nullptr);
        GdalErrorScope quiet;
        // Until the headers count the new rows, a kill would leave them unread.
        if (core->layer().SyncToDisk() != OGRERR_NONE)
            raise_gdal(E_FAIL, L"The appended rows could not be written");
        // On the disk before the record that would take them back goes: a
        // power cut must not leave headers counting rows that never got there.
        sync_shapefile_files(core->workspace().files_folder(core->layer_name()), from_utf8(core->layer_name()));
    }
    record_.reset();
    // The driver writes its headers again as it closes the files, with the
    // counts it holds: in our turn, or they would hide the rows a run that
    // took the next turn appended.
    if (TableCore* core = table_ && lock_ ? shapefile_core(table_) : nullptr; core && !core->deleted())
        core->workspace().close_folder_while([] {});
    table_ = nullptr;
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
        WorkspaceCore& workspace = core->workspace();
        if (!workspace.is_being_edited()) {
            // The folder's own files: put back byte for byte once the driver
            // let go of them, what it wrote before a failure included.
            std::vector<std::wstring> notes;
            std::set<GIntBig> deleted = core->deleted_ids();
            workspace.close_folder_while([&] { record_->take_back(notes); });
            if (!core->deleted())
                core->rows_taken_back(std::move(deleted), records_, now);
            for (const auto& note : notes)
                std::cerr << to_utf8(note) << std::endl;
            return;
        }
        // A session's copy: deleted as the table deletes any row, the ids of
        // the other rows stay, and the records are packed out where nothing
        // holds an id.
        for (long long fid = records_; fid < now; ++fid)
            core->remove(fid);
        core->verify_written();
    } catch (const _com_error& error) {
        std::cerr << to_utf8(error.Description()) << std::endl;
    }
}

}  // namespace gdb
