#pragma once
// Settings of Create Grid from Contours.
#include "config/bool_property.h"
#include "config/comp_config.h"
#include "config/enum_items.h"
#include "config/int_property.h"

namespace velkor::config {

class CreateGridConfig : public CompConfig {
public:
    CreateGridConfig();

    IntProperty* minGridSize;
    BoolProperty* addResultTo;
    GxRasterTypeProperty* gxRasterType;
};

}  // namespace velkor::config
