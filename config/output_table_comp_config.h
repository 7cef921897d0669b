#pragma once
// Settings shared by the tools that write a table.
#include "config/bool_property.h"
#include "config/comp_config.h"
#include "config/enum_items.h"

namespace velkor::config {

class OutputTableCompConfig : public CompConfig {
public:
    OutputTableCompConfig();

    BoolProperty* addDataToCurMap;
    GxTableTypeProperty* gxTableType;
};

}  // namespace velkor::config
