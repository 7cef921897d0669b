/*
 * Exposes the extraction settings as typed pointers that the constructor fills, so readers see
 * later changes to a setting.
 */
#pragma once
// Settings of Extract Map; it declares its own output values.
#include "config/bool_property.h"
#include "config/comp_config.h"
#include "config/enum_items.h"
#include "config/spatial_reference_property.h"

namespace velkor::config {

class ExportDataConfig : public CompConfig {
public:
    ExportDataConfig();

    BoolProperty* addDataToCurMap;
    BoolProperty* showSummaryPage;
    // This and the next setting hold their enum types directly; the area and source settings after
    // them hold plain int numbers that users convert.
    GxTableTypeProperty* gxTableType;
    CreateSpatialIndexProperty* createSpatialIndex;
    ExtractionAreaProperty* extractionArea;
    ExtractionSourceProperty* extractionSource;
    BoolProperty* clipFeatures;
    BoolProperty* projectOutputData;
    SpatialReferenceProperty* outputCoordinateSystem;
};

}  // namespace velkor::config
