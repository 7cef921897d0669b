#pragma once
// Settings shared by the tools that write a feature class.
#include "config/output_table_comp_config.h"

namespace velkor::config {

class OutputFeatureClassCompConfig : public OutputTableCompConfig {
public:
    OutputFeatureClassCompConfig();

    BoolProperty* createSpatialIndex;
};

}  // namespace velkor::config
