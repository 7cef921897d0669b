#pragma once
#include "platform/carto/fill_shape_element.h"

inline const CLSID CLSID_CircleElement = com::guid_literal("{60F67E95-625F-4AC8-92A0-8F51A91FC323}");

namespace carto {

// A filled circle: a polygon whose ring is one circular arc.
class CircleElement final : public FillShapeElement<CircleElement> {
public:
    static constexpr const wchar_t* type_name = L"Circle";
    static constexpr const wchar_t* description = L"A circle element";

    CLSID GetClassID() override { return CLSID_CircleElement; }
};

}  // namespace carto
