/*
 * Adds two settings to the inherited output table ones, reached through pointers that the
 * constructor fills.
 */
#pragma once
// Settings of Create FeatureClass/Table.
#include "config/output_table_comp_config.h"
#include "config/spatial_reference_property.h"

namespace velkor::config {

class CreateTableConfig : public OutputTableCompConfig {
public:
    CreateTableConfig();

    BoolProperty* showSummaryPage;
    SpatialReferenceProperty* spatialReference;
};

}  // namespace velkor::config
