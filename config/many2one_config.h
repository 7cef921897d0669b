#pragma once
// Settings of the tools that make one shape of many; each binding has a key of
// its own.
#include "config/output_feature_class_comp_config.h"

namespace velkor::config {

class Many2OneConfig : public OutputFeatureClassCompConfig {
public:
    Many2OneConfig();

    BoolProperty* useNaturalOrder;
};

}  // namespace velkor::config
