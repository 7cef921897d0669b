#pragma once
// Settings of a component, kept under the product key's
// "Components\<display name>".
#include "config/config_base.h"

namespace velkor::config {

class CompConfig : public ConfigBase {
public:
    std::wstring key_path() const override;
};

}  // namespace velkor::config
