#pragma once
// What the Table Statistics command does with a finished wizard: computes
// the statistics into the table the wizard created and shows it.
#include "core/progress_tracker.h"

class CTableStatisticsDlg;
VK_INTERFACE(IApplication);

namespace velkor {

// A run that fails or is cancelled deletes the table the wizard created.
void run_table_statistics(CTableStatisticsDlg& wizard, ProgressTracker& tracker, IApplication* application);

}  // namespace velkor
