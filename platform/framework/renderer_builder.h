#pragma once
// Renderers made from the layer properties choices: one symbol, a symbol
// per value of a field (up to 256 values, distinct colours), or five
// equal-interval classes of a numeric field (a ramp from light to the
// chosen colour). Symbols fit the layer's shape type.
#include <string>

#include "platform/carto/ifeature_renderer.h"
#include "platform/geometry/geometry_type.h"

namespace framework {

enum class RendererKind { simple, unique_values, class_breaks };

struct RendererChoice {
    RendererKind kind = RendererKind::simple;
    std::wstring field;
    long rgb = 0x00A7794E;  // 0x00BBGGRR
    double size = 0;  // points; 0 keeps the default
    // The rows the layer draws (its definition query); empty: all of them.
    std::wstring where_clause;
};

// Raises E_INVALIDARG for a field the class does not have (or a text field
// for class breaks).
IFeatureRendererPtr build_renderer(IFeatureClass* feature_class, const RendererChoice& choice);
ISymbolPtr symbol_for(esriGeometryType type, long rgb, double size);
// A layer's drawing as the choice that symbol_for would make it from: the
// colour and size of a simple renderer's symbol (a marker's size, a line's
// width, a fill's outline width); `choice` is left as it is for others.
void take_simple_look(IFeatureRenderer* renderer, RendererChoice& choice);

}  // namespace framework
