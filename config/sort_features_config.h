/*
 * Adds an ID field switch and the field's name to the settings for feature class output.
 */
#pragma once
// Settings of Sort Features/Records.
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class SortFeaturesConfig : public OutputFeatureClassCompConfig {
public:
    SortFeaturesConfig();

    BoolProperty* appendIdField;
    StringProperty* idFieldName;
};

}  // namespace velkor::config
