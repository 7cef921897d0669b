#pragma once
// A change of a file geodatabase's catalog outside a session (a class or a
// feature dataset made, a class renamed or deleted): it is made in a
// transaction of its own and kept only when the catalog's tables read back
// whole; otherwise the driver restores them from its backup.
#include <string>
#include <utility>

#include "platform/geodatabase/file_gdb_backup_room.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

class CatalogChange {
public:
    // `what` begins the message of a failure.
    CatalogChange(WorkspaceCore& workspace, std::wstring what)
        : workspace_(workspace), what_(std::move(what)),
          own_(workspace.kind() == WorkspaceKind::FileGdb && !workspace.in_transaction())
    {
        // In a session too: the driver copies the catalog before it changes.
        if (workspace.kind() == WorkspaceKind::FileGdb)
            check_room_for_backup(workspace.path(), file_gdb_catalog_tables(), what_);
        if (own_)
            workspace_.start_catalog_change();
    }
    ~CatalogChange()
    {
        if (own_)
            workspace_.rollback_catalog_change();
    }
    CatalogChange(const CatalogChange&) = delete;
    CatalogChange& operator=(const CatalogChange&) = delete;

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
