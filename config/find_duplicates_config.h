/*
 * Adds three settings to the inherited output feature class ones and keeps a typed pointer to
 * each.
 */
#pragma once
// Settings of Find Duplicates.
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class FindDuplicatesConfig : public OutputFeatureClassCompConfig {
public:
    FindDuplicatesConfig();

    BoolProperty* appendIdField;
    StringProperty* idFieldName;
    StringProperty* indexFieldName;
};

}  // namespace velkor::config
