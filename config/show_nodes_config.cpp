#include "config/show_nodes_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

ShowNodesConfig::ShowNodesConfig()
{
    // The simple style starts as a square, as the settings component has it;
    // the toggle's own description of these settings gives a circle.
    const unsigned simple = add_group(ids::simple_marker_symbol, ids::simple_marker_symbol_info);
    simpleSymbolStyle = add(make_style(L"simpleSymbolStyle", ids::simple_style, 1), simple);
    simpleSymbolSize = add(make_double(L"simpleSymbolSize", ids::simple_size, 4.0), simple);
    simpleSymbolColor = add(make_color(L"simpleSymbolColor", ids::simple_color, 9868800), simple);
    const unsigned special = add_group(ids::special_marker_symbol, ids::special_marker_symbol_info);
    specialSymbolStyle = add(make_style(L"specialSymbolStyle", ids::special_style, 0), special);
    specialSymbolSize = add(make_double(L"specialSymbolSize", ids::special_size, 5.0), special);
    specialSymbolColor = add(make_color(L"specialSymbolColor", ids::special_color, 200), special);
}

}  // namespace velkor::config
