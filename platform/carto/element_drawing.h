#pragma once
// How the standard elements draw themselves on a display: their shape with
// their symbol, a text element's text, a group's members in order.
#include "platform/carto/ielement.h"

namespace carto {

void draw_element(IDisplay* display, IElement* element);

}  // namespace carto
