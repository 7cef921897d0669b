#pragma once
#include "platform/carto/fill_shape_element.h"

inline const CLSID CLSID_EllipseElement = com::guid_literal("{67066724-2218-4F96-BCAE-029CCADC4102}");

namespace carto {

// A filled ellipse: a polygon whose ring is one elliptic arc.
class EllipseElement final : public FillShapeElement<EllipseElement> {
public:
    static constexpr const wchar_t* type_name = L"Ellipse";
    static constexpr const wchar_t* description = L"An ellipse element";

    CLSID GetClassID() override { return CLSID_EllipseElement; }
};

}  // namespace carto
