#pragma once
// A converter whose rows come from a cursor creator built from its input
// and query filter.
#include <utility>

#include "operations/select_converter_base.h"
#include "operations/selection_input_cursor_creator.h"
#include "operations/sorted_input_cursor_creator.h"

template <class Creator>
class SelectConverter : public SelectConverterBase {
public:
    // The filter may be null; the output starts unset.
    SelectConverter(const ConverterInput& input, IQueryFilterPtr query_filter)
        : SelectConverterBase(input), cursor_creator_(input, std::move(query_filter))
    {
    }

    Creator& cursor_creator() noexcept { return cursor_creator_; }
    const Creator& cursor_creator() const noexcept { return cursor_creator_; }

protected:
    void open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count) override
    {
        cursor_creator_.create_cursor(cursor, tracker, row_count);
    }

private:
    Creator cursor_creator_;
};

extern template class SelectConverter<SelectionInputCursorCreator>;
extern template class SelectConverter<SortedInputCursorCreator<SelectionInputCursorCreator>>;
