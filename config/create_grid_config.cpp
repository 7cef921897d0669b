/*
 * Makes three settings, passes each to add and keeps the pointer; the defaults are a minimum size
 * of 256, adding the result to the map, and the Grid format.
 */
#include "config/create_grid_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

CreateGridConfig::CreateGridConfig()
{
    minGridSize = add(make_int(L"minGridSize", ids::min_grid_size, 256));
    addResultTo = add(make_bool(L"addResultTo", ids::add_result_to_current_map, true));
    gxRasterType =
        add(make_enum<GxRasterTypeProperty>(L"gxRasterType", ids::default_output_raster_format, GxRasterType_Grid));
}

}  // namespace velkor::config
