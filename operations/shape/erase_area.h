#pragma once
// The area an erase takes away, cut into tiles of bounded size and indexed,
// so that erasing one shape costs what the area holds near that shape.
#include <cstddef>

#include "operations/shape/overlay_index.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/igeometry.h"

class EraseArea {
public:
    // `area`: a simple polygon in the coordinates of the shapes to erase,
    // let go of once it is cut into tiles (freed when this held the last
    // reference). `form_budget`: bytes of tiles kept in memory (about), the
    // others in a scratch file.
    explicit EraseArea(IGeometryPtr area, std::size_t max_tile_vertices = 256, std::size_t form_budget = 4u << 20);
    ~EraseArea();
    EraseArea(const EraseArea&) = delete;
    EraseArea& operator=(const EraseArea&) = delete;

    // What is left of the simple shape outside the area: null when nothing
    // is, the shape itself when the area does not reach it (a point on the
    // area's boundary stays). When the engine fails, the difference is
    // tried once more in geographic coordinates (NAD 1983) and the result
    // brought back into the shape's coordinates; a second failure raises.
    IGeometryPtr erase(IGeometry* shape);

    // Adds a further area, whose interior overlaps none of the others', in the same way;
    // only before the first erase.
    void add(IGeometryPtr area);

    std::size_t tile_count() const noexcept { return index_.size(); }

private:
    std::size_t max_tile_vertices_;
    OverlayIndex index_;
    ISpatialReferencePtr fallback_;
};
