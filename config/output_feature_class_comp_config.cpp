/*
 * Adds the spatial index switch, initially true, after the table settings that the base
 * constructor has added.
 */
#include "config/output_feature_class_comp_config.h"

#include "config/make_property.h"

namespace velkor::config {

OutputFeatureClassCompConfig::OutputFeatureClassCompConfig()
{
    createSpatialIndex = add(make_bool(L"createSpatialIndex", ids::create_spatial_index, true));
}

}  // namespace velkor::config
