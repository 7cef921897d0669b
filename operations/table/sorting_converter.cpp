/*
 * Runs a conversion in key order: the cursor is drained into sorted_rows, the rows are sorted, and
 * each one goes to the operator that create_operator supplies. prepare comes before the edit guard
 * and report after it, so the guard spans the reading, the writing and the operator's finish.
 * Subclasses steer the run through hooks: keys_read fires between reading and sorting,
 * group_begins ahead of a group's rows. An exception inside the guarded block leaves the commit
 * flag unset.
 */
#include "operations/table/sorting_converter.h"

#include <algorithm>
#include <memory>

#include "core/edit_session_guard.h"
#include "core/progress_tracker.h"
#include "core/workspace_utils.h"
#include "operations/progress_functions.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/irelational_operator.h"

namespace {

// Containment is tested both ways because one direction also holds when a shape merely lies inside
// a larger one. Two features without shapes count as equal, while a row that is not a feature
// matches nothing, so it ends up in a group of its own.
bool same_shape(IRow* left, IRow* right)
{
    IFeaturePtr a = left;
    IFeaturePtr b = right;
    if (!a || !b)
        return false;
    IGeometryPtr first = a->Shape();
    IGeometryPtr second = b->Shape();
    if (!first || !second)
        return !first && !second;
    IRelationalOperatorPtr forward = first;
    IRelationalOperatorPtr backward = second;
    return forward && backward && forward->Contains(second) && backward->Contains(first);
}

}  // namespace

void SortingConverter::run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor)
{
    prepare(tracker);
    {
        IWorkspaceEditPtr workspace = utils::get_workspace(edited_table());
        utils::edit_session_guard guard(workspace);

        ICursorPtr cursor;
        long row_count = 0;
        open_input_cursor(cursor, tracker, row_count);
        std::unique_ptr<TableConverter::Operator> worker = create_operator(cursor);
        const std::wstring text = worker->progress_text(row_count);
        std::unique_ptr<velkor::Progressor> own_progressor;
        if (progressor) {
            progressor->message(text);
            progressor->range(0, static_cast<int>(row_count));
        } else {
            own_progressor = velkor::make_progressor(tracker, text, static_cast<int>(row_count), 0);
            progressor = own_progressor.get();
        }

        const bool by_shape = groups_by_shape();
        const bool numbered = numbers_groups();
        sorted_rows rows(input_table(), sort_order(), by_shape, progressor);
        // A negative count is raised to 0; cast directly to size_t it would ask for an enormous
        // reservation.
        rows.reserve(static_cast<std::size_t>(std::max(row_count, 0L)));
        rows.read(cursor);
        cursor = nullptr;
        if (rows.size() > 0)
            keys_read();
        rows.sort();

        auto write = [&](IRow* row) {
            worker->process(row);
            if (progressor) {
                if (progressor->cancelled())
                    velkor::throw_operation_cancelled();
                progressor->position(progressor->position() + 1);
            }
        };
        for (std::size_t i = 0; i < rows.size();) {
            // A run of rows with equal keys; grouping by shape reads the run
            // whole and splits it into groups of equal shapes. The rows are
            // asked for in order, never ahead of the one being read.
            if (!by_shape) {
                if (numbered && !rows.same_keys(i))
                    group_begins();
                write(rows.row(i));
                ++i;
                continue;
            }
            std::vector<std::vector<IRowPtr>> groups;
            std::size_t end = i;
            // The row that opens the run is let in without a key comparison, so i always advances.
            // Shapes A, B, A under one key become the groups {A, A} and {B}, and the rows are
            // written A, A, B.
            for (; end < rows.size() && (end == i || rows.same_keys(end)); ++end) {
                IRowPtr row = rows.row(end);
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const std::vector<IRowPtr>& g) { return same_shape(g.front(), row); });
                if (group == groups.end())
                    groups.push_back({row});
                else
                    group->push_back(row);
            }
            for (const auto& group : groups) {
                group_begins();
                for (const IRowPtr& row : group)
                    write(row);
            }
            i = end;
        }
        // After this, progressor may point to a destroyed object, so write must not be called
        // again.
        own_progressor.reset();
        worker->finish(tracker);
        // Set only once finish has succeeded, because finish may still write rows.
        guard.commit = true;
        worker.reset();
    }
    report(tracker);
}
