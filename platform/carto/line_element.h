/*
 * Ties the generic SymbolElement to polylines and line symbols. The class adds no state: it passes
 * itself as the first template argument and offers its type, geometry and wording as static
 * constants, which a base can read at compile time.
 */
#pragma once
#include "platform/carto/simple_line_symbol.h"
#include "platform/carto/symbol_element.h"

inline const CLSID CLSID_LineElement = com::guid_literal("{2C8F8E8D-5BDF-4A81-8341-7E65EB287D2C}");

namespace carto {

// A polyline drawn with a line symbol.
class LineElement final : public SymbolElement<LineElement, ILineElement, ILineSymbol, SimpleLineSymbol> {
public:
    static constexpr const wchar_t* type_name = L"Line";
    static constexpr const wchar_t* description = L"A line element";
    static constexpr esriGeometryType geometry_type = esriGeometryPolyline;
    static constexpr const wchar_t* geometry_kind = L"a polyline";
    static constexpr const wchar_t* symbol_kind = L"a line symbol";

    CLSID GetClassID() override { return CLSID_LineElement; }
};

}  // namespace carto
