#pragma once
// Builds the one shape of an aggregated group from the shapes of its rows.
#include "platform/geometry/fwd.h"

class CollectionHolder {
public:
    virtual ~CollectionHolder() = default;
    CollectionHolder(const CollectionHolder&) = delete;
    CollectionHolder& operator=(const CollectionHolder&) = delete;

    // Forgets the current group and starts an empty one.
    virtual void reset() = 0;
    // Folds one shape in.
    virtual void add(IGeometry* geometry) = 0;
    // The group's shape.
    virtual IGeometryPtr result() = 0;

    // Null and empty shapes are left out.
    void add_if_not_empty(IGeometry* geometry);

protected:
    CollectionHolder() = default;
};
