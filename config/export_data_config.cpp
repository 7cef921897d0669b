/*
 * Registers the map extraction settings with their defaults: what to extract, how to store it and
 * what to do with the result. Each object is handed to add, and the pointer that comes back is
 * kept in a member.
 */
#include "config/export_data_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"
#include "core/resource_text.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor::config {

ExportDataConfig::ExportDataConfig()
{
    addDataToCurMap = add(make_bool(L"addDataToCurMap", ids::add_data_to_cur_map, true));
    showSummaryPage = add(make_bool(L"showSummaryPage", ids::show_summary_page, true));
    gxTableType =
        add(make_enum<GxTableTypeProperty>(L"gxTableType", ids::default_output_storage_type, GxTableType_Shapefile));
    createSpatialIndex = add(make_enum<CreateSpatialIndexProperty>(
        L"createSpatialIndex", ids::create_spatial_index_choice, CreateSpatialIndex_Never));
    // 1 is the current extent here, whereas the KML boundType uses 0 for it, so the two numbers
    // cannot be exchanged.
    extractionArea = add(make_enum<ExtractionAreaProperty>(L"extractionArea", ids::extraction_area, 1));
    // 1 stands for the visible layers.
    extractionSource = add(make_enum<ExtractionSourceProperty>(L"extractionSource", ids::extraction_source, 1));
    clipFeatures = add(make_bool(L"clipFeatures", ids::clip_features, true));
    projectOutputData = add(make_bool(L"projectOutputData", ids::project_output_data, false));
    // An unknown coordinate system is the starting value, matching projectOutputData, which starts
    // off.
    outputCoordinateSystem = add(std::make_unique<SpatialReferenceProperty>(
        L"outputCoordinateSystem", load_string(ids::output_projection), create_unknown_coordinate_system()));
}

}  // namespace velkor::config
