#pragma once
// Settings of Convert Graphics to Shapes.
#include "config/output_table_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class Graphics2ShapesConfig : public OutputTableCompConfig {
public:
    Graphics2ShapesConfig();

    BoolProperty* appendIdField;
    StringProperty* idFieldName;
    BoolProperty* appendTextField;
    StringProperty* textFieldName;
};

}  // namespace velkor::config
