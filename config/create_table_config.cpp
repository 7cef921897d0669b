/*
 * Registers a summary page switch that starts on and a spatial reference that starts as an unknown
 * coordinate system.
 */
#include "config/create_table_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"
#include "core/resource_text.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor::config {

CreateTableConfig::CreateTableConfig()
{
    showSummaryPage = add(make_bool(L"showSummaryPage", ids::show_summary_page, true));
    // Built directly rather than by a make_ helper, so its label text has to be loaded here.
    spatialReference = add(std::make_unique<SpatialReferenceProperty>(
        L"spatialReference", load_string(ids::output_projection), create_unknown_coordinate_system()));
}

}  // namespace velkor::config
