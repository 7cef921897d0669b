#pragma once
// The operator of IntersectTableRestructurer for any area but an envelope:
// each shape becomes its part inside the area, in its own dimension.
#include <memory>

#include "operations/shape/overlay_converter.h"
#include "operations/shape/overlay_input_shapes.h"

class IntersectTableRestructurer;

class intersect_converter : public overlay_converter {
public:
    intersect_converter(IntersectTableRestructurer& restructurer, IGeometryPtr area);
    ~intersect_converter() override;

protected:
    // Null (the row is dropped) when nothing is inside or the intersection
    // failed.
    IGeometryPtr transform_shape(const IGeometryPtr& stored) override;

private:
    IntersectTableRestructurer& restructurer_;
    IGeometryPtr area_;
    OverlayInputShapes inputs_;
};
