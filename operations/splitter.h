#pragma once
// Taking a geometry apart into single-part geometries, one part per call.
// Usage: set `geometry`, reset, then call next until it returns null.
#include <memory>

#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"

class Splitter {
public:
    virtual ~Splitter();
    virtual void reset() = 0;
    // The next part, or null; null while no geometry is set.
    IGeometryPtr next();

    IGeometryPtr geometry;

protected:
    Splitter() = default;
    virtual IGeometryPtr next_part() = 0;
};

// The splitter for the output shape type: points come from multipoints,
// polylines from polylines, polygons from polygons; null for every other
// type (multipoints included).
std::unique_ptr<Splitter> make_splitter(esriGeometryType output_type);
