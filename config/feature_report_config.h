#pragma once
// Settings of the feature report tool; not listed in the Customize dialog.
#include "config/bool_property.h"
#include "config/comp_config.h"

namespace velkor::config {

class FeatureReportConfig : public CompConfig {
public:
    FeatureReportConfig();

    BoolProperty* showJoins;
};

}  // namespace velkor::config
