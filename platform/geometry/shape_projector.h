#pragma once
// Projects shape after shape into one spatial reference. Setting up a
// coordinate transformation costs far more than projecting one shape, so the
// transformation from the last source reference is kept for the next shape.
// One projector belongs to one thread.
#include <memory>

#include "platform/geometry/fwd.h"

class CoordinateTransform;

namespace geometry {

class ShapeProjector {
public:
    explicit ShapeProjector(ISpatialReferencePtr target);
    ~ShapeProjector();
    ShapeProjector(const ShapeProjector&) = delete;
    ShapeProjector& operator=(const ShapeProjector&) = delete;

    // The same as shape->Project(target): same coordinates, same failures.
    void project(IGeometry* shape);

private:
    ISpatialReferencePtr target_;
    // The reference the kept transformation starts from; held so that its
    // address is not taken by another reference.
    ISpatialReferencePtr source_;
    std::unique_ptr<CoordinateTransform> transform_;
};

}  // namespace geometry
