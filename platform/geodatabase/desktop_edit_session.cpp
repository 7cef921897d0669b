/*
 * Chooses who edits a workspace: the workspace itself if it offers IWorkspaceEdit, else an adapter
 * that passes each call on to the WorkspaceCore of a shapefile folder. The adapter keeps no edit
 * state of its own, so two sessions made for one folder share the core's state.
 */
#include "platform/geodatabase/desktop_edit_session.h"

#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"

namespace gdb {
namespace {

class ShapefileEditSession final : public com::Object<IWorkspaceEdit> {
public:
    ShapefileEditSession(IWorkspacePtr workspace, WorkspaceCore& core) : workspace_(std::move(workspace)), core_(core)
    {
    }

    bool IsBeingEdited() const override { return core_.is_being_edited(); }
    // The flag is dropped: the core's start_editing takes no argument.
    void StartEditing(bool) override { core_.start_editing(); }
    void StopEditing(bool save_edits) override { core_.stop_editing(save_edits); }
    void StartEditOperation() override { core_.start_operation(); }
    void StopEditOperation() override { core_.stop_operation(); }
    void AbortEditOperation() override { core_.abort_operation(); }
    bool HasEdits() const override { return core_.has_edits(); }

private:
    IWorkspacePtr workspace_;  // keeps the core alive
    WorkspaceCore& core_;
};

}  // namespace

IWorkspaceEditPtr desktop_edit_session(IUnknown* workspace)
{
    // Asked first, so the adapter is made just for workspaces without an edit interface of their
    // own.
    if (IWorkspaceEditPtr own{workspace})
        return own;
    WorkspaceCore* core = workspace_core_of(workspace);
    if (!core || core->kind() != WorkspaceKind::ShapefileFolder)
        return nullptr;
    return com::make<ShapefileEditSession>(IWorkspacePtr(workspace), *core);
}

}  // namespace gdb
