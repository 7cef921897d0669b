/*
 * Creates progress displays through the tracker and moves the total position of a two-level one. A
 * tracker may give no display; the null is then handed on, so callers must test the result before
 * using it. Cancellation leaves these functions as an exception, which unwinds the run.
 */
#include "operations/progress_functions.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "res/string_ids.h"

namespace velkor {

std::unique_ptr<Progressor> make_progressor(ProgressTracker& tracker, const std::wstring& message, int maximum,
                                            unsigned animation_type)
{
    std::unique_ptr<Progressor> progressor = tracker.create_progressor();
    if (progressor) {
        progressor->message(message);
        progressor->animation_type(animation_type);
        progressor->range(0, maximum);
    }
    return progressor;
}

std::unique_ptr<MultiProgressor> make_multi_progressor(ProgressTracker& tracker, const std::wstring& total_message,
                                                       int total_maximum, unsigned animation_type)
{
    std::unique_ptr<MultiProgressor> progressor = tracker.create_multi_progressor();
    if (progressor) {
        progressor->total_message(total_message);
        progressor->animation_type(animation_type);
        progressor->total_range(0, total_maximum);
    }
    return progressor;
}

void advance_total_progress(MultiProgressor& progressor, int step)
{
    // Polled before the move, so a cancelled step is not shown as done.
    if (progressor.cancelled())
        throw_operation_cancelled();
    // The step adds to the position already reached: 40 with a step of 10 becomes 50.
    progressor.total_position(progressor.total_position() + step);
}

void throw_operation_cancelled()
{
    throw OperationCancelledException(load_string(res::str::operation_cancelled));
}

}  // namespace velkor
