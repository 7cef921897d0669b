#include "operations/table_converter.h"

#include <new>
#include <utility>

#include "core/edit_session_guard.h"
#include "core/progress_tracker.h"
#include "core/workspace_utils.h"
#include "operations/memory_refusal.h"
#include "operations/progress_functions.h"
#include "operations/repair_bound_setting.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/workspace.h"

void TableConverter::Operator::finish(velkor::ProgressTracker&) {}

bool TableConverter::Operator::process_all(velkor::Progressor*)
{
    return false;
}

std::wstring TableConverter::Operator::progress_text(long) const
{
    return {};
}

TableConverter::TableConverter(ConverterInput input) : input_(std::move(input)) {}

TableConverter::~TableConverter() = default;

void TableConverter::prepare(velkor::ProgressTracker&) {}

void TableConverter::report(velkor::ProgressTracker&) {}

void TableConverter::set_output(IUnknown* object)
{
    output_ = ITablePtr(object);
}

void TableConverter::set_output_table(ITable* table)
{
    output_ = table;
}

void TableConverter::run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor)
{
    const velkor::RunRepairBound repair_bound(&tracker);
    prepare(tracker);
    {
        IDatasetPtr table = edited_table();
        IWorkspaceEditPtr workspace = utils::get_workspace(table);
        utils::edit_session_guard guard(workspace);

        ICursorPtr cursor;
        long row_count = 0;
        open_input_cursor(cursor, tracker, row_count);
        std::unique_ptr<Operator> worker = create_operator(cursor);
        const std::wstring text = worker->progress_text(row_count);

        std::unique_ptr<velkor::Progressor> own_progressor;
        if (progressor) {
            progressor->message(text);
            progressor->range(0, static_cast<int>(row_count));
        } else {
            own_progressor = velkor::make_progressor(tracker, text, static_cast<int>(row_count), 0);
            progressor = own_progressor.get();
        }

        // The cursor alone decides how many rows come; the count only sets
        // the range.
        if (cursor && !worker->process_all(progressor)) {
            for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
                try {
                    worker->process(row);
                } catch (const geometry::RepairBoundReached& reached) {
                    velkor::refuse_repair(reached, row);
                } catch (const std::bad_alloc&) {
                    velkor::refuse_for_memory(row);
                }
                if (progressor) {
                    if (progressor->cancelled())
                        velkor::throw_operation_cancelled();
                    progressor->position(progressor->position() + 1);
                }
            }
        }
        // The operator may show progress of its own while it finishes.
        own_progressor.reset();
        progressor = nullptr;
        worker->finish(tracker);
        // Writes the driver held back reach the disk, and fail here if they
        // cannot.
        if (cursor)
            cursor->Flush();
        // a kept output must be whole on disk when the run ends, not when its workspace closes
        worker->flush();

        guard.commit = true;
        // The operator's insert cursor goes before the edit operation ends.
        worker.reset();
        cursor = nullptr;
    }
    report(tracker);
}
