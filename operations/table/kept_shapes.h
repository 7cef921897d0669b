#pragma once
// The shapes of rows kept for a later pass. A point with the spatial
// reference object and awareness of the first point is kept as its vertex
// alone, in one compact array, and made again as an equal new object when
// taken; any other shape is kept as it is.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry/fwd.h"
#include "platform/geometry/vertex.h"

class Point;
namespace geometry {
class GeometryBase;
}

class KeptShapes {
public:
    KeptShapes();
    ~KeptShapes();
    KeptShapes(KeptShapes&&) noexcept;
    KeptShapes& operator=(KeptShapes&&) noexcept;

    void reserve(std::size_t count) { entries_.reserve(count); }
    // The shape of the next row; null for none.
    void add(IGeometryPtr shape);
    std::size_t size() const { return entries_.size(); }
    // Puts the shapes in the order the rows are handed out: positions[i]
    // is the add order of the row handed out i-th. Taking them one after
    // the other then walks the compact array straight through instead of
    // jumping about it, a cache miss a row.
    void arrange(const std::vector<std::size_t>& positions);
    // The shape at `position`; each is taken once.
    IGeometryPtr take(std::size_t position);

private:
    static constexpr std::int32_t no_shape = -1;
    static constexpr std::int32_t model_point = -2;
    struct Entry {
        geometry::Vertex vertex;
        // no_shape, model_point or the index in others_.
        std::int32_t kind = no_shape;
    };
    // The point behind the shape when it can be made again from the model.
    geometry::GeometryBase* point_of(IGeometry* shape);

    std::vector<Entry> entries_;
    std::vector<IGeometryPtr> others_;
    // A copy of the first point: never handed out, so never changed.
    com::ptr<Point> model_;
    ISpatialReferencePtr model_reference_;
};
