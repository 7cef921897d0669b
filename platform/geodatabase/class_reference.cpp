/*
 * Decides whether a shape has to be projected into the class's reference, and remembers the
 * verdict while the same reference object keeps coming.
 */
#include "platform/geodatabase/class_reference.h"

#include "platform/geometry/iclone.h"

namespace gdb {
namespace {

bool is_known(ISpatialReference* reference)
{
    return reference && !com::query<IUnknownCoordinateSystem>(reference);
}

}  // namespace

bool ClassReference::differs(ISpatialReference* other)
{
    if (other == reference_.get() || !other)
        return false;
    // The object's address is the key, and holding the pointer keeps that address from passing to
    // another reference.
    if (other != last_asked_.get()) {
        last_asked_ = other;
        last_differs_ = is_known(other) && is_known(reference_) && !other->IsEqual(reference_);
    }
    return last_differs_;
}

IGeometryPtr ClassReference::in_class_reference(IGeometry* shape)
{
    if (!shape || takes_as_is(shape->SpatialReference()))
        return shape;
    IGeometryPtr copy = IClonePtr(shape)->Clone();
    copy->Project(reference_);
    return copy;
}

}  // namespace gdb
