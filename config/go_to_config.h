#pragma once
// Settings shared by the go-to commands.
#include "config/bool_property.h"
#include "config/comp_config.h"

namespace velkor::config {

class GoToConfig : public CompConfig {
public:
    GoToConfig();

    BoolProperty* openInNewWindow;
};

}  // namespace velkor::config
