#pragma once
// Settings of automatic saving, shared by the Auto Save command and the
// auto-save worker (both bind the same display name, so the same key).
#include "config/auto_save_enabled_property.h"
#include "config/comp_config.h"
#include "config/int_property.h"

namespace velkor::config {

class AutoSaveConfig : public CompConfig {
public:
    AutoSaveConfig();

    // Besides the property checks, the period must be at least one minute.
    std::wstring validate() const override;
    // Stores the switch's value; nothing is written until a save.
    void set_enabled(bool enabled);

    AutoSaveEnabledProperty* AutoSaveEnabled;
    IntProperty* Period;
};

}  // namespace velkor::config
