/*
 * Settles what becomes of a conversion's output by counting its rows before anything is indexed,
 * kept or added to the map.
 */
#include "commands/conversion_output.h"

#include "core/dataset_utils.h"
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/geodatabase/table.h"
#include "res/string_ids.h"

namespace velkor {

bool keep_conversion_output(CreatedOutput& output, IApplication* application, bool spatial_index, bool add_to_map)
{
    ITablePtr table = output.table();
    // A missing table counts as an empty one: both end here, before keep() is reached.
    if (!table || table->RowCount(nullptr) == 0) {
        message_box(load_string(res::str::no_features_were_written_so_no), MB_ICONINFORMATION);
        return false;
    }
    if (spatial_index)
        utils::create_spatial_index(IFeatureClassPtr(table));
    output.keep();
    utils::add_result_to_map(application, table.get(), add_to_map);
    return true;
}

}  // namespace velkor
