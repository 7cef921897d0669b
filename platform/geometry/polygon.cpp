/*
 * Holds a shape as rings and answers questions about its area, its exterior and interior rings and
 * its inner points. The ring queries rely on the stored order and orientation, a clockwise
 * exterior ring and then its holes, which simplify_in_place establishes. Area and the GEOS shape
 * group several rings afresh, so they do not need that order. Centroid and label point come from
 * GEOS, which sees curves as straight segments.
 */
#include "platform/geometry/polygon.h"

#include <cmath>

#include "platform/geometry/even_odd_rebuild.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polyline.h"
#include "platform/geometry/quick_validity.h"
#include "platform/geometry/ring.h"
#include "platform/geometry/ring_grouping.h"
#include "platform/geometry/segment_base.h"

using geometry::PathData;

namespace {

// A ring is closed once it has come back to its start after leaving it.
bool closed_ring(const PathData& ring)
{
    // Vertices A, B, A are back at the start but enclose nothing, so such a ring still counts as
    // open; A, B, C, A counts as closed.
    return ring.vertices.size() >= 4 && ring.is_closed();
}

}  // namespace

com::ptr<geometry::PartGeometryBase> Polygon::make_part()
{
    return com::make<Ring>();
}

bool Polygon::continues_last_part(const geometry::Vertex& /*next*/)
{
    return !parts_.empty() && !closed_ring(parts_.back()->data());
}

geometry::GeosGeometryPtr Polygon::make_geos()
{
    if (part_count() == 1 && !has_curves())
        return geometry::geos_polygon(part(0));
    // Owns the straightened copies that rings may point into, so it has to outlive the
    // geos_polygons call.
    std::vector<PathData> straightened;
    const geometry::RingList rings = straight_parts(straightened);
    return geometry::geos_polygons(rings, geometry::group_rings(rings));
}

IGeometryPtr Polygon::Boundary()
{
    auto outline = com::make<Polyline>();
    outline->copy_traits_from(*this);
    for (std::size_t i = 0; i < part_count(); ++i)
        if (!part(i).vertices.empty())
            outline->add_part(part(i));
    return IGeometryPtr(outline.get());
}

long Polygon::ExteriorRingCount()
{
    return static_cast<long>(QueryExteriorRings().size());
}

std::vector<IRingPtr> Polygon::QueryExteriorRings()
{
    std::vector<IRingPtr> rings;
    // Clockwise rings have negative signed area: the square (0,0), (0,1), (1,1), (1,0), (0,0)
    // gives -1. The pointers lead to the polygon's own ring objects, not to copies.
    for (auto& ring : parts_)
        if (ring->data().signed_area() < 0.0)
            rings.push_back(IRingPtr(ring.get()));
    return rings;
}

std::size_t Polygon::exterior_index(IRing* exteriorRing)
{
    geometry::require(exteriorRing, L"exterior ring");
    // Compares object identity, not coordinates, so a clone of one of the rings is not found and
    // ends in the error below.
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (IRingPtr(parts_[i].get()).same_object(IRingPtr(exteriorRing)))
            return i;
    geometry::raise(E_INVALIDARG, L"The ring is not an exterior ring of this polygon.");
}

long Polygon::InteriorRingCount(IRing* exteriorRing)
{
    return static_cast<long>(QueryInteriorRings(exteriorRing).size());
}

std::vector<IRingPtr> Polygon::QueryInteriorRings(IRing* exteriorRing)
{
    std::vector<IRingPtr> rings;
    // Holes are the run of rings up to the next clockwise one. With signed areas -100, 4, 9, -50,
    // asking for the first ring yields those of 4 and 9.
    for (std::size_t i = exterior_index(exteriorRing) + 1; i < parts_.size(); ++i) {
        if (parts_[i]->data().signed_area() < 0.0)
            break;
        rings.push_back(IRingPtr(parts_[i].get()));
    }
    return rings;
}

double Polygon::Area()
{
    // Exterior rings add and holes take away, whichever way each ring runs:
    // rings as stored elsewhere (exterior rings counter-clockwise) measure
    // as they will once simplified.
    if (part_count() == 1)
        return std::fabs(part(0).signed_area());
    std::vector<PathData> straightened;
    std::vector<std::size_t> part_of_ring;
    const geometry::RingList rings = straight_parts(straightened, &part_of_ring);
    double area = 0.0;
    for (const auto& group : geometry::group_rings(rings))
        for (std::size_t k = 0; k < group.size(); ++k) {
            // Groups number only the non-empty parts, so part_of_ring leads back to the part
            // itself, whose curves are measured as stored. The first ring of a group is its
            // exterior: areas 100, 4 and 9 give 87.
            const double ring_area = std::fabs(part(part_of_ring[group[k]]).signed_area());
            area += k == 0 ? ring_area : -ring_area;
        }
    return area;
}

IPointPtr Polygon::Centroid()
{
    auto point = com::make<::Point>();
    QueryCentroid(point);
    return point;
}

IPointPtr Polygon::LabelPoint()
{
    auto point = com::make<::Point>();
    QueryLabelPoint(point);
    return point;
}

void Polygon::QueryCentroid(IPoint* out)
{
    geometry::require(out, L"output point");
    const auto centroid = geometry::checked(GEOSGetCentroid_r(geometry::geos_context(), geos()), "Centroid");
    std::vector<geometry::Vertex> points;
    geometry::collect_points(centroid.get(), points);
    // An empty shape has a centroid without points, so a default vertex is written rather than
    // reading front() of an empty vector.
    geometry::put_vertex(out, points.empty() ? geometry::Vertex{} : points.front(), *this);
}

void Polygon::QueryLabelPoint(IPoint* out)
{
    geometry::require(out, L"output point");
    const auto label = geometry::checked(GEOSPointOnSurface_r(geometry::geos_context(), geos()), "LabelPoint");
    std::vector<geometry::Vertex> points;
    geometry::collect_points(label.get(), points);
    geometry::put_vertex(out, points.empty() ? geometry::Vertex{} : points.front(), *this);
}

void Polygon::simplify_in_place()
{
    bool needs_cleanup = false;
    for (std::size_t i = 0; i < part_count() && !needs_cleanup; ++i) {
        const PathData& ring = part(i);
        needs_cleanup =
            !ring.is_closed() || ring.has_repeated_vertices() || (ring.vertices.size() < 4 && !ring.has_curves());
    }
    if (needs_cleanup) {
        std::vector<PathData> rings;
        for (std::size_t i = 0; i < part_count(); ++i) {
            PathData ring = part(i);
            // Repeats go first, then the ring is closed, then counted, because the closing vertex
            // is one of the four: A, A, B, C becomes A, B, C, A and stays, while a straight A, B,
            // A is dropped. Curves can enclose area with fewer vertices, so two are enough there.
            ring.drop_repeated_vertices();
            if (!ring.vertices.empty() && !ring.is_closed())
                ring.append_vertex(ring.vertices.front());
            if (ring.vertices.size() >= 4 || (ring.has_curves() && ring.vertices.size() >= 2))
                rings.push_back(std::move(ring));
        }
        set_parts(std::move(rings));
    }
    const GEOSContextHandle_t context = geometry::geos_context();
    // Separate simple rings are valid for sure; GEOS decides the rest.
    const auto separate_simple_rings = [this] {
        std::vector<const PathData*> parts;
        parts.reserve(part_count());
        for (std::size_t i = 0; i < part_count(); ++i)
            parts.push_back(&part(i));
        return geometry::provably_valid_shells(parts);
    };
    // False from the coordinate test means unproven, not invalid: a hole's box overlaps that of
    // its exterior ring, so a polygon with holes goes on to GEOS.
    const bool valid =
        separate_simple_rings() || geometry::checked_predicate(GEOSisValid_r(context, geos()), "Simplify");
    if (valid && part_count() == 1) {
        if (part(0).signed_area() > 0.0) {
            parts_.front()->mutable_data().reverse();
            modified();
        }
        return;
    }
    std::vector<PathData> straightened;
    std::vector<std::size_t> part_of_ring;
    const geometry::RingList rings = straight_parts(straightened, &part_of_ring);
    if (valid) {
        // Valid already: only the order and the orientation of the rings
        // change, and curves stay curves.
        std::vector<com::ptr<geometry::PartGeometryBase>> ordered;
        ordered.reserve(rings.size());
        bool changed = part_of_ring.size() != part_count();
        for (const auto& group : geometry::group_rings(rings))
            for (std::size_t k = 0; k < group.size(); ++k) {
                const std::size_t index = part_of_ring[group[k]];
                // A ring moves when its part index differs from its new place: a hole stored as
                // part 0 before its exterior as part 1 gives the group 1, 0, so part 1 lands in
                // place 0.
                changed = changed || index != ordered.size();
                // The same ring objects are kept, so ring pointers held by callers still refer to
                // this polygon's rings.
                ordered.push_back(parts_[index]);
                const bool exterior = k == 0;
                // An exterior ring of +100 or a hole of -4 runs the wrong way and is reversed.
                if ((rings[group[k]]->signed_area() < 0.0) != exterior) {
                    ordered.back()->mutable_data().reverse();
                    changed = true;
                }
            }
        if (changed) {
            parts_ = std::move(ordered);
            modified();
        }
        return;
    }
    // Otherwise the rings are rebuilt by the even-odd rule where they need it.
    std::vector<PathData> result = geometry::rebuild_even_odd(rings);
    if (!ZAware())
        for (auto& ring : result)
            for (auto& v : ring.vertices)
                v.z = geometry::no_value;
    set_parts(std::move(result));
}
