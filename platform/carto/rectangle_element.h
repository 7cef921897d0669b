#pragma once
#include "platform/carto/fill_shape_element.h"

inline const CLSID CLSID_RectangleElement = com::guid_literal("{A576F3A3-AA87-421B-9F02-BC05E6B6D5EA}");

namespace carto {

// A filled rectangle; an envelope put as its shape becomes the polygon of
// that rectangle, so the element's shape is always a polygon.
class RectangleElement final : public FillShapeElement<RectangleElement> {
public:
    static constexpr const wchar_t* type_name = L"Rectangle";
    static constexpr const wchar_t* description = L"A rectangle element";

    CLSID GetClassID() override { return CLSID_RectangleElement; }
    IGeometryPtr accept_geometry(IGeometry* geometry);
};

}  // namespace carto
