#include "operations/shape/update_polygon_layer.h"

#include <exception>

#include "core/workspace_utils.h"
#include "operations/shape/erase_table_restructurer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace utils {
namespace {

// Both passes write in one session of their own when none is open: the
// output stays a new table for the whole run, so its pages fill with the
// small cache of new tables and its spatial index is built once at the end,
// instead of the append pass updating the index row by row and keeping
// every page it touched until its commit.
class SharedSession {
public:
    explicit SharedSession(const ITablePtr& output)
    {
        IWorkspaceEditPtr edit = get_workspace(IDatasetPtr(output).get());
        if (!edit || is_shapefile_workspace(IWorkspacePtr(edit).get()) || edit->IsBeingEdited())
            return;
        edit->StartEditing(false);
        edit_ = edit;
    }
    ~SharedSession()
    {
        if (!edit_)
            return;
        try {
            edit_->StopEditing(false);
        } catch (const _com_error&) {
            // Only reached when a pass failed; that error is the one to report.
        }
    }
    SharedSession(const SharedSession&) = delete;
    SharedSession& operator=(const SharedSession&) = delete;

    // Keeps what both passes wrote; raises when the commit fails.
    void save()
    {
        if (IWorkspaceEditPtr edit = std::move(edit_))
            edit->StopEditing(true);
    }

private:
    IWorkspaceEditPtr edit_;
};

}  // namespace

void run_update_polygon_layer(EraseTableRestructurer& erase_pass, TableRestructurer& append_pass,
                              velkor::ProgressTracker& tracker)
{
    std::exception_ptr append_failure;
    {
        SharedSession session(append_pass.output_table());
        erase_pass.run(tracker);
        try {
            append_pass.run(tracker);
            session.save();
            return;
        } catch (...) {
            // Raised again once the session has rolled back.
            append_failure = std::current_exception();
        }
    }
    if (IDatasetPtr output = append_pass.output_table()) {
        try {
            output->Delete();
        } catch (const _com_error&) {
            // The append failure is the one to report.
        }
    }
    std::rethrow_exception(append_failure);
}

}  // namespace utils
