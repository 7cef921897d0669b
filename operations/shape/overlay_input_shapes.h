#pragma once
// The shape an overlay of IntersectTableRestructurer cuts: world data taken
// as its places (cut at its seam), then simplified.
#include <memory>

#include "platform/geometry/interfaces.h"

class IntersectTableRestructurer;
class OneTurn;

class OverlayInputShapes {
public:
    explicit OverlayInputShapes(IntersectTableRestructurer& restructurer);
    ~OverlayInputShapes();
    OverlayInputShapes(const OverlayInputShapes&) = delete;
    OverlayInputShapes& operator=(const OverlayInputShapes&) = delete;

    // Null when nothing of the shape has a place; a shape that cannot be
    // placed is counted as a failed row, and is null too.
    IGeometryPtr prepared(const IGeometryPtr& stored);

private:
    IntersectTableRestructurer& restructurer_;
    // Made at the first shape: the shapes of a layer share its system.
    std::unique_ptr<OneTurn> world_;
};
