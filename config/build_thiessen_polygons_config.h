#pragma once
// Settings of Build Thiessen Polygons.
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class BuildThiessenPolygonsConfig : public OutputFeatureClassCompConfig {
public:
    BuildThiessenPolygonsConfig();

    BoolProperty* appendIdField;
    StringProperty* idFieldName;
};

}  // namespace velkor::config
