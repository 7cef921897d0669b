#include "operations/shape/update_polygon_layer.h"

#include "operations/shape/erase_table_restructurer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace utils {

void run_update_polygon_layer(EraseTableRestructurer& erase_pass, TableRestructurer& append_pass,
                              velkor::ProgressTracker& tracker)
{
    erase_pass.run(tracker);
    try {
        append_pass.run(tracker);
    } catch (...) {
        if (IDatasetPtr output = append_pass.output_table()) {
            try {
                output->Delete();
            } catch (const _com_error&) {
                // The append failure is the one to report.
            }
        }
        throw;
    }
}

}  // namespace utils
