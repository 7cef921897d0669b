#pragma once
// Setting up and advancing the progress displays of long runs.
#include <memory>
#include <string>

#include "core/progress_tracker.h"

namespace velkor {

// A new progressor of the tracker with the message, the animation type and
// the range 0..maximum set in that order; null when the tracker gives none.
std::unique_ptr<Progressor> make_progressor(ProgressTracker& tracker, const std::wstring& message, int maximum,
                                            unsigned animation_type);

// A new two-level progressor with its total message, animation type and
// total range 0..total_maximum set in that order; null when the tracker
// gives none.
std::unique_ptr<MultiProgressor> make_multi_progressor(ProgressTracker& tracker, const std::wstring& total_message,
                                                       int total_maximum, unsigned animation_type);

// Raises OperationCancelledException when the user asked to cancel (the
// total position then stays); otherwise moves the total position by step.
void advance_total_progress(MultiProgressor& progressor, int step);

// OperationCancelledException with the text "Operation was cancelled".
[[noreturn]] void throw_operation_cancelled();

}  // namespace velkor
