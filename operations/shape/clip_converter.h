#pragma once
// The operator of IntersectTableRestructurer for an envelope: each shape is
// clipped to it, keeping its type.
#include <memory>

#include "operations/shape/overlay_converter.h"
#include "operations/shape/overlay_input_shapes.h"

class IntersectTableRestructurer;

class clip_converter : public overlay_converter {
public:
    clip_converter(IntersectTableRestructurer& restructurer, IEnvelopePtr envelope);
    ~clip_converter() override;

protected:
    // Null (the row is dropped) when nothing is inside or the clip failed.
    IGeometryPtr transform_shape(const IGeometryPtr& stored) override;

private:
    IntersectTableRestructurer& restructurer_;
    IEnvelopePtr envelope_;
    OverlayInputShapes inputs_;
};
