#include "platform/framework/layer_colours.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_renderer.h"
#include "platform/geodatabase/table.h"

namespace framework {

namespace {

// Colours that stay apart from each other on screen, the default first.
constexpr std::array<long, 10> palette = {0x4E79A7, 0xE15759, 0x59A14F, 0xF28E2B, 0xB07AA1,
                                          0x76B7B2, 0xEDC948, 0xFF9DA7, 0x9C755F, 0x6B6B6B};

long rgb_value(long hex)
{
    return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16);
}

IColorPtr symbol_colour(ISymbol* symbol)
{
    if (IMarkerSymbolPtr marker{symbol})
        return marker->Color();
    if (ILineSymbolPtr line{symbol})
        return line->Color();
    if (IFillSymbolPtr fill{symbol})
        return fill->Color();
    return nullptr;
}

void put_symbol_colour(ISymbol* symbol, IColor* colour)
{
    if (IMarkerSymbolPtr marker{symbol})
        marker->put_Color(colour);
    else if (ILineSymbolPtr line{symbol})
        line->put_Color(colour);
    else if (IFillSymbolPtr fill{symbol})
        fill->put_Color(colour);
}

// The single symbol of a feature layer; null for other renderers.
ISymbolPtr single_symbol(ILayer* layer)
{
    IGeoFeatureLayerPtr feature{layer};
    ISimpleRendererPtr simple{feature ? feature->Renderer() : nullptr};
    return simple ? simple->Symbol() : nullptr;
}

std::vector<long> colours_in_use(IMap* map, ILayer* except)
{
    std::vector<long> used;
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    layers->Reset();
    while (ILayerPtr other = layers->Next()) {
        if (other.get() == except)
            continue;
        if (IColorPtr colour = symbol_colour(single_symbol(other)))
            used.push_back(colour->RGB());
    }
    return used;
}

}  // namespace

void give_distinct_colour(IMap* map, ILayer* layer)
{
    if (!map || !layer)
        return;
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            give_distinct_colour(map, group->Layer(i));
        return;
    }
    IFeatureLayerPtr feature{layer};
    ISymbolPtr symbol = single_symbol(layer);
    IColorPtr colour = symbol_colour(symbol);
    if (!feature || !feature->FeatureClass() || !colour)
        return;
    // Only a symbol as the layer made it by default: a chosen colour stays,
    // and so does one read from a layer file or copied from another layer,
    // even when it is the default colour.
    if (!carto::is_made_by_default(IGeoFeatureLayerPtr(layer)->Renderer().get()))
        return;
    ISimpleRendererPtr fresh{carto::make_default_renderer(feature->FeatureClass()->ShapeType())};
    IColorPtr default_colour = fresh ? symbol_colour(fresh->Symbol()) : nullptr;
    if (!default_colour || colour->RGB() != default_colour->RGB())
        return;
    const std::vector<long> used = colours_in_use(map, layer);
    // With every colour taken, they repeat in turn.
    long hex = palette[used.size() % palette.size()];
    for (long candidate : palette) {
        if (std::find(used.begin(), used.end(), rgb_value(candidate)) == used.end()) {
            hex = candidate;
            break;
        }
    }
    if (rgb_value(hex) != colour->RGB())
        put_symbol_colour(symbol, carto::make_rgb_color((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF));
}

}  // namespace framework
