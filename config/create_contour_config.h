#pragma once
// Settings of Convert Grid to Contour.
#include "config/int_property.h"
#include "config/output_table_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class CreateContourConfig : public OutputTableCompConfig {
public:
    CreateContourConfig();

    IntProperty* totalContour;
    StringProperty* zFieldName;
};

}  // namespace velkor::config
