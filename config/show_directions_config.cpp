/*
 * Registers the size, interval and colour of the arrows, starting at 4.0, 20.0 and 250, without
 * placing them in a group.
 */
#include "config/show_directions_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

ShowDirectionsConfig::ShowDirectionsConfig()
{
    arrowSymbolSize = add(make_double(L"arrowSymbolSize", ids::arrow_symbol_size, 4.0));
    arrowScreenInterval = add(make_double(L"arrowScreenInterval", ids::arrow_interval, 20.0));
    arrowSymbolColor = add(make_color(L"arrowSymbolColor", ids::arrow_color, 250));
}

}  // namespace velkor::config
