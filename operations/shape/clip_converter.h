#pragma once
// The operator of IntersectTableRestructurer for an envelope: each shape is
// clipped to it, keeping its type.
#include "operations/shape/overlay_converter.h"

class IntersectTableRestructurer;

class clip_converter : public overlay_converter {
public:
    clip_converter(IntersectTableRestructurer& restructurer, IEnvelopePtr envelope);

protected:
    // Null (the row is dropped) when nothing is inside or the clip failed.
    IGeometryPtr transform_shape(const IGeometryPtr& shape) override;

private:
    IntersectTableRestructurer& restructurer_;
    IEnvelopePtr envelope_;
};
