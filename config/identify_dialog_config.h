#pragma once
// Where the Identify Pro results window was last closed: its top-left corner
// and size in pixels, -1 while it was never closed.
#include "config/comp_config.h"
#include "config/int_property.h"

namespace velkor::config {

class IdentifyDialogConfig : public CompConfig {
public:
    IdentifyDialogConfig();

    IntProperty* top;
    IntProperty* left;
    IntProperty* width;
    IntProperty* height;
};

}  // namespace velkor::config
