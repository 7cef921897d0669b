#pragma once
// What the Create Table and Table Restructure commands do with a finished
// wizard: copy the source's rows into the output with the field rules,
// build the spatial index and show the result.
#include "core/progress_tracker.h"

class CRestructureTableDlg;
VK_INTERFACE(IApplication);

namespace velkor {

// A run that fails or is cancelled deletes the output the wizard created
// (an existing dataset appended to is left as the run's edit leaves it).
void run_restructure(CRestructureTableDlg& wizard, ProgressTracker& tracker, IApplication* application);

}  // namespace velkor
