#pragma once
// The vertex enumerator of point collections: walks the vertex runs of its
// geometry, part after part, and writes Z back into the current vertex.
#include "platform/com/unknown.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/ienum_vertex.h"

namespace geometry {

class EnumVertex final : public com::Object<IEnumVertex> {
public:
    explicit EnumVertex(GeometryBase& geometry);

    IPointPtr Next(long* partIndex, long* vertexIndex) override;
    void Reset() override;
    void put_Z(double z) override;

private:
    // The vertex at (part_, vertex_), or null when there is none.
    Vertex* current();

    com::ptr<GeometryBase> geometry_;
    long part_ = 0;
    long vertex_ = -1;
    bool started_ = false;
};

}  // namespace geometry
