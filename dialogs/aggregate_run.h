#pragma once
// What the Aggregate command does with a finished wizard: runs the
// aggregation into the output the wizard created and shows the result.
#include "core/progress_tracker.h"

class CAggregateDlg;
VK_INTERFACE(IApplication);

namespace velkor {

// Raises what the run raises (a cancel included); the output the wizard
// created is then deleted again.
void run_aggregation(CAggregateDlg& wizard, ProgressTracker& tracker, IApplication* application);

}  // namespace velkor
