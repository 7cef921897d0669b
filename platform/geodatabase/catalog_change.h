#pragma once
// A change of a file geodatabase's catalog outside a session (a class or a
// feature dataset made, a class renamed or deleted): it is made in a
// transaction of its own and kept only when the catalog's tables read back
// whole; otherwise the driver restores them from its backup.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_gdb_backup_room.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

class CatalogChange {
public:
    // `what` begins the message of a failure. `table`: the class renamed
    // or deleted, whose files the driver copies too.
    CatalogChange(WorkspaceCore& workspace, std::wstring what, const std::string& table = {})
        : workspace_(workspace), what_(std::move(what)),
          own_(workspace.kind() == WorkspaceKind::FileGdb && !workspace.in_transaction())
    {
        if (workspace.kind() != WorkspaceKind::FileGdb)
            return;
        // In a session too: the driver copies the catalog before it changes.
        std::vector<std::string> copied = file_gdb_catalog_tables();
        if (const std::filesystem::path file =
                table.empty() ? std::filesystem::path()
                              : file_gdb_table_file(workspace.dataset(), workspace.path(), table);
            !file.empty())
            copied.push_back(file.stem().string());
        check_room_for_backup(workspace.path(), copied, what_);
        if (own_)
            workspace_.start_catalog_change();
        try {
            workspace_.note_backup(copied);
        } catch (...) {
            if (own_)
                workspace_.rollback_catalog_change();
            throw;
        }
    }
    ~CatalogChange()
    {
        if (own_)
            workspace_.rollback_catalog_change();
    }
    CatalogChange(const CatalogChange&) = delete;
    CatalogChange& operator=(const CatalogChange&) = delete;

    // The driver refused the change: why, where it can be told.
    [[noreturn]] void fail() const
    {
        if (workspace_.kind() == WorkspaceKind::FileGdb && workspace_.backup_cut_short())
            raise(E_FAIL, what_ + L": the copy that an edit of a file geodatabase keeps until it is saved could not "
                                  L"be written whole (is the disk full?).");
        raise_gdal(E_FAIL, what_);
    }

    // Before what was made is let go: a failure leaves the rollback to undo it.
    void check()
    {
        if (own_)
            workspace_.check_catalog(what_);
    }
    void commit()
    {
        if (!own_)
            return;
        own_ = false;
        workspace_.commit_catalog_change(what_);
    }

private:
    WorkspaceCore& workspace_;
    std::wstring what_;
    bool own_;
};

}  // namespace gdb
