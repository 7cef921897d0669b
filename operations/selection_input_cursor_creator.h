#pragma once
// Reads the input's selected rows when asked to and when there are any,
// otherwise all rows as SimpleInputCursorCreator does.
#include "operations/simple_input_cursor_creator.h"

class SelectionInputCursorCreator : public SimpleInputCursorCreator {
public:
    using SimpleInputCursorCreator::SimpleInputCursorCreator;

    // The selection already lies inside the definition query, so only the
    // query filter applies to it. The count is the selection's size even
    // when the filter passes fewer rows.
    ICursorPtr& create_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count) override;

    // Converters with a selected-only option overwrite it.
    bool use_selection = true;
};
