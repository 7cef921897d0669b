#pragma once
// Settings of the tools that split shapes into parts.
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class Multipart2SinglepartConfig : public OutputFeatureClassCompConfig {
public:
    Multipart2SinglepartConfig();

    BoolProperty* splitAdjacentPolylines;
    BoolProperty* appendIdField;
    StringProperty* idFieldName;
};

}  // namespace velkor::config
