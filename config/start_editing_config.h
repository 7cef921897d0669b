#pragma once
// Settings of Start Editing Selected Layer.
#include "config/bool_property.h"
#include "config/comp_config.h"

namespace velkor::config {

class StartEditingConfig : public CompConfig {
public:
    StartEditingConfig();

    BoolProperty* setSelectableOnlyLayer;
};

}  // namespace velkor::config
