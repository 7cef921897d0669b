/*
 * Gives the run a null cursor and a count of zero rows.
 */
#include "operations/no_input_converter.h"

void NoInputConverter::open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker&, long& row_count)
{
    cursor = nullptr;
    row_count = 0;
}
