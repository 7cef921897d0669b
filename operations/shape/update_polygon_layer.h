#pragma once
// Update Polygon Layer: the input polygons minus the update area, followed
// by the update polygons themselves, in one output.
namespace velkor {
class ProgressTracker;
}
class EraseTableRestructurer;
class TableRestructurer;

namespace utils {

// Runs the erase pass, then the append pass, into the same output, in one
// edit session when the output's workspace has none open. When the append
// pass fails (or is cancelled), the output is deleted, so that no output
// holding only the first pass is left, and the failure goes on to the
// caller.
void run_update_polygon_layer(EraseTableRestructurer& erase_pass, TableRestructurer& append_pass,
                              velkor::ProgressTracker& tracker);

}  // namespace utils
