/*
 * Turns the parts of a multipatch record into OGR geometry. It first tries to take all parts
 * together as the triangles of one surface; only when that fails does it walk them in order,
 * making a TIN of each strip, fan or triangle part and gathering rings in an open polygon until a
 * later part closes it. `types` must have as many entries as `starts`, and x, y and z must be
 * equally long, since nothing here checks an index. The callback may throw between steps, so
 * half-built geometries stay in unique_ptr until their parent takes them.
 */
#include "platform/geodatabase/shapefile/multipatch_assembly.h"

#include <ogr_geometry.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace gdb {
namespace {

enum PartType : std::int32_t {
    strip = 0,
    fan = 1,
    outer_ring = 2,
    inner_ring = 3,
    first_ring = 4,
    ring = 5,
    triangles = 6,
};

// Counts the work done and runs the callback every so often.
class Steps {
public:
    explicit Steps(const std::function<void()>& between) : between_(between) {}
    void step()
    {
        // Counts before it tests, so the first call comes with step 65,536; a small record never
        // runs the callback.
        if (++done_ % (std::size_t{1} << 16) == 0)
            between_();
    }

private:
    // Held by reference: the callback must outlive this object.
    const std::function<void()>& between_;
    std::size_t done_ = 0;
};

struct PartSpan {
    std::size_t first = 0, count = 0;
};

// The last part has no next start and ends with the points. With starts {0, 4} and 10 points, part
// 0 is {0, 4} and part 1 is {4, 6}. A start lower than the one before would make the unsigned
// count wrap round.
PartSpan part_span(const MultipatchCoordinates& patch, std::size_t part)
{
    const std::size_t first = patch.starts[part];
    const std::size_t end = part + 1 < patch.starts.size() ? patch.starts[part + 1] : patch.x.size();
    return {first, end - first};
}

OGRPoint point_at(const MultipatchCoordinates& patch, std::size_t i)
{
    return OGRPoint(patch.x[i], patch.y[i], patch.z[i]);
}

void add_triangle(OGRTriangulatedSurface& tin, const MultipatchCoordinates& patch, std::size_t a, std::size_t b,
                  std::size_t c)
{
    // OGRTriangle closes its own ring, so three points are enough.
    auto triangle = std::make_unique<OGRTriangle>(point_at(patch, a), point_at(patch, b), point_at(patch, c));
    tin.addGeometryDirectly(triangle.release());
}

using Vertex = std::array<double, 3>;
using Edge = std::pair<Vertex, Vertex>;
// The parts having an edge: the first two, -1 for none.
using EdgeOwners = std::map<Edge, std::pair<long, long>>;

Vertex vertex_at(const MultipatchCoordinates& patch, std::size_t i)
{
    return {patch.x[i], patch.y[i], patch.z[i]};
}

// An edge the same whichever way a triangle walks it.
Edge edge_of(const Vertex& a, const Vertex& b)
{
    // Orders the two ends by x, then y, then z, so (1,0,0)-(0,0,0) and its reverse give the same
    // key. Coordinates are compared exactly: ends that differ by a rounding error make different
    // edges.
    const bool swap = a[0] > b[0] || (a[0] == b[0] && (a[1] > b[1] || (a[1] == b[1] && a[2] > b[2])));
    return swap ? Edge{b, a} : Edge{a, b};
}

// `side` is 0 to 2. Side 2 runs from the third vertex to the fourth, which is the first again, so
// the part must have passed closed_triangle_ring.
Edge triangle_edge(const MultipatchCoordinates& patch, std::size_t first, int side)
{
    return edge_of(vertex_at(patch, first + side), vertex_at(patch, first + side + 1));
}

// The type is compared whole here, without the mask assemble_multipatch uses; a ring with higher
// bits set fails this test and sends the record down the general path.
bool closed_triangle_ring(const MultipatchCoordinates& patch, std::size_t part)
{
    const PartSpan span = part_span(patch, part);
    if (patch.types[part] != outer_ring || span.count != 4)
        return false;
    const std::size_t f = span.first;
    if (patch.x[f] != patch.x[f + 3] || patch.y[f] != patch.y[f + 3] || patch.z[f] != patch.z[f + 3])
        return false;
    // A NaN has no place in the ordering std::map needs for its edge keys. The fourth point equals
    // the first, so three are tested.
    for (std::size_t i = f; i < f + 3; ++i)
        if (std::isnan(patch.x[i]) || std::isnan(patch.y[i]) || std::isnan(patch.z[i]))
            return false;
    return true;
}

// Compares three points without looking at the counts, so both parts must be known to be closed
// four-point rings. as_one_tin sees to that by testing the parts in order before it asks.
bool repeats_part_before(const MultipatchCoordinates& patch, std::size_t part)
{
    if (part == 0)
        return false;
    const std::size_t f = patch.starts[part], before = patch.starts[part - 1];
    for (std::size_t j = 0; j < 3; ++j)
        if (patch.x[f + j] != patch.x[before + j] || patch.y[f + j] != patch.y[before + j] ||
            patch.z[f + j] != patch.z[before + j])
            return false;
    return true;
}

// A record of closed four-point outer rings, each edge shared by at most
// two of them and all reached from the first through shared edges, is one
// TIN of their triangles; none otherwise.
std::unique_ptr<OGRGeometry> as_one_tin(const MultipatchCoordinates& patch, Steps& steps)
{
    const std::size_t parts = patch.starts.size();
    if (parts < 2)
        return nullptr;
    EdgeOwners owners;
    std::set<std::size_t> repeated;
    for (std::size_t part = 0; part < parts; ++part) {
        steps.step();
        if (!closed_triangle_ring(patch, part))
            return nullptr;
        if (repeats_part_before(patch, part)) {
            repeated.insert(part);
            continue;
        }
        for (int side = 0; side < 3; ++side) {
            // The first triangle to have an edge becomes its first owner, the next its second. A
            // third one means the parts do not form a plain surface.
            const auto [at, added] =
                owners.try_emplace(triangle_edge(patch, patch.starts[part], side), static_cast<long>(part), -1L);
            if (added)
                continue;
            if (at->second.second >= 0)
                return nullptr;
            at->second.second = static_cast<long>(part);
        }
    }
    // Walks from part 0 to its neighbours over shared edges. Part 0 is never a repeat, so its
    // edges are in `owners`.
    std::set<std::size_t> reached, to_visit{0};
    while (!to_visit.empty()) {
        steps.step();
        const std::size_t part = *to_visit.begin();
        to_visit.erase(to_visit.begin());
        reached.insert(part);
        for (int side = 0; side < 3; ++side) {
            const std::pair<long, long>& by = owners.at(triangle_edge(patch, patch.starts[part], side));
            // The owner on the far side of the edge; -1 where the edge is on the border and has no
            // other triangle.
            const long other = by.first == static_cast<long>(part) ? by.second : by.first;
            if (other >= 0 && !reached.count(static_cast<std::size_t>(other)))
                to_visit.insert(static_cast<std::size_t>(other));
        }
    }
    // Repeated parts own no edges and are never reached, so they are taken off the total: of five
    // parts with one repeat, four must be reached.
    if (reached.size() != parts - repeated.size())
        return nullptr;
    auto tin = std::make_unique<OGRTriangulatedSurface>();
    for (std::size_t part = 0; part < parts; ++part) {
        steps.step();
        if (!repeated.count(part))
            add_triangle(*tin, patch, patch.starts[part], patch.starts[part] + 1, patch.starts[part] + 2);
    }
    return tin;
}

// Triangles from every `stride` vertices, each of `a`, the vertex after
// and the one after that (a fan's first vertex for `from_first`).
std::unique_ptr<OGRTriangulatedSurface> tin_of(const MultipatchCoordinates& patch, PartSpan span,
                                               std::size_t stride, bool from_first, Steps& steps)
{
    // Points too few to fill a last triangle are left out, and fewer than three give an empty TIN.
    // Five vertices make 0-1-2, 1-2-3, 2-3-4 as a strip, 0-1-2, 0-2-3, 0-3-4 as a fan, and 0-1-2
    // alone with a stride of 3.
    auto tin = std::make_unique<OGRTriangulatedSurface>();
    for (std::size_t i = 0; i + 2 < span.count; i += stride) {
        steps.step();
        const std::size_t a = span.first + i;
        add_triangle(*tin, patch, from_first ? span.first : a, a + 1, a + 2);
    }
    return tin;
}

}  // namespace

std::unique_ptr<OGRGeometry> assemble_multipatch(const MultipatchCoordinates& patch,
                                                 const std::function<void()>& between_steps)
{
    Steps steps(between_steps);
    if (std::unique_ptr<OGRGeometry> tin = as_one_tin(patch, steps))
        return tin;
    auto collection = std::make_unique<OGRGeometryCollection>();
    std::unique_ptr<OGRMultiPolygon> polygons;
    std::unique_ptr<OGRPolygon> open_polygon;  // rings still gathering
    // release() leaves `open_polygon` null, so the next ring starts a new polygon and a second
    // call does nothing.
    const auto close_polygon = [&] {
        if (polygons && open_polygon)
            polygons->addGeometryDirectly(open_polygon.release());
    };
    for (std::size_t part = 0; part < patch.starts.size(); ++part) {
        const PartSpan span = part_span(patch, part);
        // The driver reads only the low four bits of a part's type.
        switch (patch.types[part] & 0xf) {
        case strip:
        case fan:
        case triangles:
            close_polygon();
            collection->addGeometryDirectly(
                tin_of(patch, span, (patch.types[part] & 0xf) == triangles ? 3 : 1,
                       (patch.types[part] & 0xf) == fan, steps)
                    .release());
            break;
        case outer_ring:
        case inner_ring:
        case first_ring:
        case ring: {
            steps.step();
            if (!polygons)
                polygons = std::make_unique<OGRMultiPolygon>();
            const std::int32_t type = patch.types[part] & 0xf;
            // An inner or plain ring joins the polygon that is open, or starts one when there is
            // none.
            if (type == outer_ring || type == first_ring)
                close_polygon();
            if (!open_polygon)
                open_polygon = std::make_unique<OGRPolygon>();
            auto boundary = std::make_unique<OGRLinearRing>();
            boundary->setPoints(static_cast<int>(span.count), patch.x.data() + span.first,
                                patch.y.data() + span.first, patch.z.data() + span.first);
            boundary->closeRings();
            open_polygon->addRingDirectly(boundary.release());
            break;
        }
        default: break;  // a part of a kind the driver leaves out
        }
    }
    // The last polygon has no later part to close it. The multipolygon joins the collection only
    // now, which puts it after the TINs wherever its rings stood in the record.
    close_polygon();
    if (polygons)
        collection->addGeometryDirectly(polygons.release());
    // No geometry at all also ends here, as an empty collection.
    if (collection->getNumGeometries() != 1)
        return collection;
    // FALSE detaches the geometry without deleting it, since `only` already owns it.
    std::unique_ptr<OGRGeometry> only(collection->getGeometryRef(0));
    collection->removeGeometry(0, FALSE);
    return only;
}

}  // namespace gdb
