#pragma once
// Settings of the Show Directions display.
#include "config/color_property.h"
#include "config/comp_config.h"
#include "config/double_property.h"

namespace velkor::config {

class ShowDirectionsConfig : public CompConfig {
public:
    ShowDirectionsConfig();

    DoubleProperty* arrowSymbolSize;
    DoubleProperty* arrowScreenInterval;
    ColorProperty* arrowSymbolColor;
};

}  // namespace velkor::config
