#pragma once
// Method 0 of Polygons2PolylinesConverter: one polyline per ring, exterior
// and interior rings alike.
#include "operations/shape/multipart_to_singlepart_converter_oper.h"

class Polygons2PolylinesConverterOper : public Multipart2SinglepartConverterOper {
public:
    using Multipart2SinglepartConverterOper::Multipart2SinglepartConverterOper;

protected:
    // The boundary of the simplified shape: one path per ring.
    IGeometryPtr source_shape(IRow* row) override;
};
