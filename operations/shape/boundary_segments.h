#pragma once
// One polygon's boundary seen as numbered straight segments (the index of
// each segment's first point), and the polylines made of sets of them: the
// pieces cut from the boundary where neighbours share whole segments.
#include <cstdint>
#include <vector>

#include "operations/shape/boundary_lines.h"
#include "platform/geometry/fwd.h"

class BoundarySegments {
public:
    using Ids = std::vector<std::uint32_t>;

    // From the boundary polyline: pieces keep its vertices, Z and M too.
    // `simple`: the boundary is simple as BoundaryLines::simple means it.
    explicit BoundarySegments(IGeometryPtr boundary, bool simple = false);
    // From plain coordinates that must outlive this object, for shapes
    // without Z and M: pieces take the spatial reference of `like`.
    BoundarySegments(const BoundaryLines& lines, IGeometryPtr like);

    // False for curved segments and for points repeated in a row, which
    // only an overlay cuts as it should.
    bool comparable() const noexcept { return comparable_; }
    const BoundaryLines& lines() const noexcept { return lines_; }
    // Every segment, ascending.
    Ids all() const;
    // The segments as a polyline with the boundary's own vertices and
    // direction: a run of neighbouring segments is one path, also across a
    // closed ring's start. Simple as it is when lines().simple holds: its
    // paths meet only where the boundary's paths did, and neighbouring
    // segments, a closed ring's last and first among them, stay neighbours
    // in one path.
    IGeometryPtr polyline(const Ids& ids) const;

    // `piece` split into the segments that are also in `shared` and the
    // others; all three ascending.
    static void split(const Ids& piece, const Ids& shared, Ids& inside, Ids& outside);

private:
    void check_comparable();

    IGeometryPtr boundary_;  // null for plain coordinates
    IGeometryPtr like_;
    std::vector<XY> points_;
    std::vector<std::uint32_t> path_ends_;
    BoundaryLines lines_{};
    bool comparable_ = false;
};
