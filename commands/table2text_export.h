#pragma once
// Export Table to Text: the chosen fields of a layer or stand-alone table,
// all rows or the selected ones, written to a text file.
#include <string>
#include <vector>

#include "core/progress_tracker.h"
#include "platform/carto/itable_layer.h"

namespace velkor {

// The file is written beside the output under a temporary name and takes
// the output's name only when the run succeeded, so that a failed or
// cancelled run leaves an existing file as it was. Raises velkor::exception
// "Cannot create output file" when the file cannot be made or an existing
// one may not be written, and "File write error" when a write fails; a
// cancel raises OperationCancelledException.
void export_table_to_text(IAttributeTable* source, const std::wstring& output_path, bool use_selected,
                          const std::vector<int>& field_indexes, ProgressTracker& tracker);

}  // namespace velkor
