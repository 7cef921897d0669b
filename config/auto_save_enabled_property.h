#pragma once
// The on/off switch of automatic saving: "AutoSaveEnabled", off by default.
#include "config/bool_property.h"

namespace velkor::config {

class AutoSaveEnabledProperty : public BoolProperty {
public:
    AutoSaveEnabledProperty();
};

}  // namespace velkor::config
