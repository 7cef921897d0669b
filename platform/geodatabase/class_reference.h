#pragma once
// The spatial reference of a feature class, and shapes brought into it:
// a shape whose known reference differs from the class's is projected (a
// copy; the caller's object stays as it is). Shapes without a reference,
// or with the unknown one, are taken as they are.
#include "platform/geodatabase/geometry_types.h"

namespace gdb {

class ClassReference {
public:
    ClassReference() = default;
    explicit ClassReference(ISpatialReferencePtr reference) : reference_(std::move(reference)) {}

    const ISpatialReferencePtr& get() const { return reference_; }
    // The shape itself, or a projected copy of it.
    IGeometryPtr in_class_reference(IGeometry* shape);
    // True when shapes in that spatial reference are taken as they are.
    bool takes_as_is(ISpatialReference* reference)
    {
        return !reference || reference == reference_.get() || !differs(reference);
    }

private:
    bool differs(ISpatialReference* other);

    ISpatialReferencePtr reference_;
    // The answer for the last reference asked about: rows of one source
    // share a reference object, and comparing systems is costly.
    ISpatialReferencePtr last_asked_;
    bool last_differs_ = false;
};

}  // namespace gdb
