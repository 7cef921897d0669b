#pragma once
#include "platform/carto/fill_shape_element.h"

inline const CLSID CLSID_PolygonElement = com::guid_literal("{3A9767C7-F253-11D0-83A4-080009B996CC}");

namespace carto {

// A filled polygon. Elements stored by other classes under this class id
// (a callout keeps this form for readers without it) read back as polygons.
class PolygonElement final : public FillShapeElement<PolygonElement> {
public:
    static constexpr const wchar_t* type_name = L"Polygon";
    static constexpr const wchar_t* description = L"A polygon element";

    CLSID GetClassID() override { return CLSID_PolygonElement; }
};

}  // namespace carto
