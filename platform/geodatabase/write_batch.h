#pragma once
// Joins the workspace's write batch for a scope: several writes outside an
// edit session (a new class is a handful of statements) then cost one
// transaction, and one sync, instead of one each.
#include "platform/geodatabase/workspace_core.h"

namespace gdb {

class WriteBatch {
public:
    explicit WriteBatch(WorkspaceCore& workspace) : workspace_(workspace), joined_(workspace.begin_batch()) {}
    ~WriteBatch()
    {
        if (joined_) {
            try {
                workspace_.end_batch();
            } catch (...) {
                // Only reached when the scope failed already; that error is the one to report.
            }
        }
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Ends the batch, reporting a failed commit.
    void end()
    {
        if (joined_) {
            joined_ = false;
            workspace_.end_batch();
        }
    }

private:
    WorkspaceCore& workspace_;
    bool joined_;
};

}  // namespace gdb
