/*
 * Declares four yes/no settings of the import beside the inherited output settings, as plain
 * pointers that the constructor fills.
 */
#pragma once
// Settings of the KML import.
#include "config/output_feature_class_comp_config.h"

namespace velkor::config {

class ImportFromKMLConfig : public OutputFeatureClassCompConfig {
public:
    ImportFromKMLConfig();

    BoolProperty* importCurrentDataframe;
    BoolProperty* includeZ;
    BoolProperty* keepAttributesName;
    BoolProperty* keepAttributesDescription;
};

}  // namespace velkor::config
