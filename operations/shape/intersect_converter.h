#pragma once
// The operator of IntersectTableRestructurer for any area but an envelope:
// each shape becomes its part inside the area, in its own dimension.
#include "operations/shape/overlay_converter.h"

class IntersectTableRestructurer;

class intersect_converter : public overlay_converter {
public:
    intersect_converter(IntersectTableRestructurer& restructurer, IGeometryPtr area);

protected:
    // Null (the row is dropped) when nothing is inside or the intersection
    // failed.
    IGeometryPtr transform_shape(const IGeometryPtr& shape) override;

private:
    IntersectTableRestructurer& restructurer_;
    IGeometryPtr area_;
};
