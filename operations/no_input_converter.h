#pragma once
// Converters whose rows do not come from an input: the run only makes the
// operator and lets it finish, inside the edit operation.
#include "operations/select_converter_base.h"

class NoInputConverter : public SelectConverterBase {
public:
    NoInputConverter() : SelectConverterBase(ConverterInput()) {}

protected:
    // No cursor, no rows.
    void open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count) override;
};
