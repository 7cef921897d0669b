/*
 * Gives typed access to two parallel sets of marker settings, simple and special, each with a
 * style, a size and a colour. The constructor sets the six pointers.
 */
#pragma once
// Settings of the Show Nodes display.
#include "config/color_property.h"
#include "config/comp_config.h"
#include "config/double_property.h"
#include "config/simple_symbol_style_property.h"

namespace velkor::config {

class ShowNodesConfig : public CompConfig {
public:
    ShowNodesConfig();

    SimpleSymbolStyleProperty* simpleSymbolStyle;
    DoubleProperty* simpleSymbolSize;
    ColorProperty* simpleSymbolColor;
    SimpleSymbolStyleProperty* specialSymbolStyle;
    DoubleProperty* specialSymbolSize;
    ColorProperty* specialSymbolColor;
};

}  // namespace velkor::config
