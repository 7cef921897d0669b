/*
 * Gives typed access to the ID field, detail and algorithm settings, beside those inherited for
 * feature class and table output.
 */
#pragma once
// Settings of Smooth Polylines.
#include "config/int_property.h"
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class SmoothPolylinesConfig : public OutputFeatureClassCompConfig {
public:
    SmoothPolylinesConfig();

    BoolProperty* appendIdField;
    StringProperty* idFieldName;
    IntProperty* levelOfDetail;
    SmoothingAlgorithmsProperty* smoothingAlgorithm;
};

}  // namespace velkor::config
