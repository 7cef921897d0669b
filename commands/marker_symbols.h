#pragma once
// Marker symbols of the display toggles, from their stored settings.
#include <cstdint>

#include "platform/carto/isymbol.h"

namespace velkor {

// A colour setting: red in the low byte, then green, then blue.
IColorPtr color_of_setting(std::uint32_t color);
// A size of 0 or less is not drawable: the default takes its place.
double usable_size(double size, double default_size);

ISimpleMarkerSymbolPtr make_simple_marker(int style, double size, std::uint32_t color);
IArrowMarkerSymbolPtr make_arrow_marker(double size, std::uint32_t color);

}  // namespace velkor
