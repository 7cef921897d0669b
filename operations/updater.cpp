/*
 * Hands features to the calculator in two ways: a whole table or selection at once, or row by row
 * with each result stored through the update cursor. The first way needs the table; without one
 * process_all returns false and has changed nothing.
 */
#include "operations/updater.h"

#include <utility>

#include "platform/com/com_error.h"
#include "operations/progress_functions.h"
#include "platform/geodatabase/cursor.h"

Updater::Updater(attribute_calculator& calculator, ICursorPtr update_cursor, ITablePtr table,
                 ISelectionSetPtr selection)
    : calculator_(calculator), update_cursor_(std::move(update_cursor)), table_(std::move(table)),
      selection_(std::move(selection))
{
}

bool Updater::process_all(velkor::Progressor* progressor)
{
    if (!table_)
        return false;
    return calculator_.calculate_stored(table_, selection_, [progressor](std::size_t done) {
        if (!progressor)
            return;
        if (progressor->cancelled())
            velkor::throw_operation_cancelled();
        // The count is added to the current position, so it is an increment: two calls with 200
        // move the bar by 400.
        progressor->position(progressor->position() + static_cast<int>(done));
    });
}

void Updater::process(IRow* row)
{
    IFeaturePtr feature = row;
    if (!feature)
        _com_issue_errorex(E_POINTER, L"The row to calculate is not a feature.");
    // Calculates in place; feature and row are the same object, so UpdateRow has to follow to
    // store the new values.
    calculator_.process(feature);
    update_cursor_->UpdateRow(row);
}

std::wstring Updater::progress_text(long row_count) const
{
    return calculator_.progress_text(row_count);
}
