#pragma once
// Settings of the update notice.
#include "config/bool_property.h"
#include "config/comp_config.h"
#include "config/int_property.h"

namespace velkor::config {

class UpdateInfoConfigBase : public CompConfig {
public:
    UpdateInfoConfigBase();

    // Besides the property checks, the period must be at least one day.
    std::wstring validate() const override;
    // Stores the switch's value; nothing is written until a save.
    void set_check_enabled(bool enabled);

    BoolProperty* CheckNewVersionEnabled;
    IntProperty* Period;
};

}  // namespace velkor::config
