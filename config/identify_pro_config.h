#pragma once
// Settings of Identify Pro.
#include "config/bool_property.h"
#include "config/comp_config.h"

namespace velkor::config {

class IdentifyProConfig : public CompConfig {
public:
    IdentifyProConfig();

    BoolProperty* showHiddenFields;
};

}  // namespace velkor::config
