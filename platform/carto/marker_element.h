/*
 * Binds the SymbolElement template to points and marker symbols. The class holds no state of its
 * own: it supplies constants, which the base can read through its first template argument, and its
 * class ID.
 */
#pragma once
#include "platform/carto/simple_marker_symbol.h"
#include "platform/carto/symbol_element.h"

// The registrar and GetClassID both use this value, so an element reports the ID it is registered
// under.
inline const CLSID CLSID_MarkerElement = com::guid_literal("{35DBEA8D-8939-4F19-A4FE-861EE9519CED}");

namespace carto {

// A point drawn with a marker symbol.
class MarkerElement final : public SymbolElement<MarkerElement, IMarkerElement, IMarkerSymbol, SimpleMarkerSymbol> {
public:
    static constexpr const wchar_t* type_name = L"Marker";
    static constexpr const wchar_t* description = L"A marker element";
    static constexpr esriGeometryType geometry_type = esriGeometryPoint;
    static constexpr const wchar_t* geometry_kind = L"a point";
    static constexpr const wchar_t* symbol_kind = L"a marker symbol";

    CLSID GetClassID() override { return CLSID_MarkerElement; }
};

}  // namespace carto
