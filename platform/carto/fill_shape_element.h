#pragma once
// The part the polygon, rectangle, circle and ellipse elements share: a
// polygon shape drawn with a fill symbol.
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/symbol_element.h"

namespace carto {

template <class Derived>
class FillShapeElement : public SymbolElement<Derived, IFillShapeElement, IFillSymbol, SimpleFillSymbol> {
public:
    static constexpr esriGeometryType geometry_type = esriGeometryPolygon;
    static constexpr const wchar_t* geometry_kind = L"a polygon";
    static constexpr const wchar_t* symbol_kind = L"a fill symbol";
};

}  // namespace carto
