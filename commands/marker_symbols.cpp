/*
 * Builds the marker symbols of the display toggles; both makers use the size as given, so a size
 * of 0 or less must go through usable_size() first.
 */
#include "commands/marker_symbols.h"

#include "platform/carto/arrow_marker_symbol.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_marker_symbol.h"

namespace velkor {

IColorPtr color_of_setting(std::uint32_t color)
{
    // 0xFF8040 gives red 64, green 128 and blue 255; the top byte is ignored.
    return IColorPtr(carto::make_rgb_color(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
}

double usable_size(double size, double default_size)
{
    return size > 0 ? size : default_size;
}

ISimpleMarkerSymbolPtr make_simple_marker(int style, double size, std::uint32_t color)
{
    auto symbol = com::make<carto::SimpleMarkerSymbol>();
    // A stored style outside circle to diamond leaves the symbol's own default style.
    if (style >= esriSMSCircle && style <= esriSMSDiamond)
        symbol->put_Style(static_cast<esriSimpleMarkerStyle>(style));
    symbol->put_Size(size);
    symbol->put_Color(color_of_setting(color));
    return ISimpleMarkerSymbolPtr(symbol);
}

IArrowMarkerSymbolPtr make_arrow_marker(double size, std::uint32_t color)
{
    auto symbol = com::make<carto::ArrowMarkerSymbol>();
    symbol->put_Size(size);
    symbol->put_Color(color_of_setting(color));
    return IArrowMarkerSymbolPtr(symbol);
}

}  // namespace velkor
