/*
 * Opens a cursor on the selected rows if the selection is wanted and not empty; otherwise the base
 * class opens the cursor and sets the row count anew.
 */
#include "operations/selection_input_cursor_creator.h"

ICursorPtr& SelectionInputCursorCreator::create_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker,
                                                       long& row_count)
{
    if (use_selection) {
        if (ISelectionSetPtr selection = input().selection()) {
            row_count = selection->Count();
            if (row_count > 0) {
                cursor = selection->Search(query_filter(), false);
                return cursor;
            }
        }
    }
    return SimpleInputCursorCreator::create_cursor(cursor, tracker, row_count);
}
