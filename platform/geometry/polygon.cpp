#include "platform/geometry/polygon.h"

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polyline.h"
#include "platform/geometry/ring.h"
#include "platform/geometry/ring_grouping.h"
#include "platform/geometry/segment_base.h"

using geometry::PathData;

namespace {

// A ring is closed once it has come back to its start after leaving it.
bool closed_ring(const PathData& ring)
{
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
    const double deviation = has_curves() ? geometry::default_deviation(bounds()) : 0.0;
    std::vector<PathData> rings;
    rings.reserve(part_count());
    for (std::size_t i = 0; i < part_count(); ++i)
        if (!part(i).vertices.empty())
            rings.push_back(part(i).straightened(deviation));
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
    for (auto& ring : parts_)
        if (ring->data().signed_area() < 0.0)
            rings.push_back(IRingPtr(ring.get()));
    return rings;
}

std::size_t Polygon::exterior_index(IRing* exteriorRing)
{
    geometry::require(exteriorRing, L"exterior ring");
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
    for (std::size_t i = exterior_index(exteriorRing) + 1; i < parts_.size(); ++i) {
        if (parts_[i]->data().signed_area() < 0.0)
            break;
        rings.push_back(IRingPtr(parts_[i].get()));
    }
    return rings;
}

double Polygon::Area()
{
    double area = 0.0;
    for (std::size_t i = 0; i < part_count(); ++i)
        area -= part(i).signed_area();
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
    std::vector<PathData> rings;
    for (std::size_t i = 0; i < part_count(); ++i) {
        PathData ring = part(i);
        ring.drop_repeated_vertices();
        if (!ring.vertices.empty() && !ring.is_closed())
            ring.append_vertex(ring.vertices.front());
        const bool enough = ring.vertices.size() >= 4 || (ring.has_curves() && ring.vertices.size() >= 2);
        if (enough)
            rings.push_back(std::move(ring));
    }
    const double deviation = geometry::default_deviation(bounds());
    std::vector<PathData> straight;
    straight.reserve(rings.size());
    for (const PathData& ring : rings)
        straight.push_back(ring.straightened(deviation));
    const auto groups = geometry::group_rings(straight);
    const GEOSContextHandle_t context = geometry::geos_context();
    const auto shape = geometry::geos_polygons(straight, groups);
    if (geometry::checked_predicate(GEOSisValid_r(context, shape.get()), "Simplify")) {
        // Valid already: only the order and the orientation of the rings
        // change, and curves stay curves.
        std::vector<PathData> ordered;
        ordered.reserve(rings.size());
        for (const auto& group : groups)
            for (std::size_t k = 0; k < group.size(); ++k) {
                PathData ring = std::move(rings[group[k]]);
                const bool exterior = k == 0;
                if ((ring.signed_area() < 0.0) != exterior)
                    ring.reverse();
                ordered.push_back(std::move(ring));
            }
        set_parts(std::move(ordered));
        return;
    }
    // Otherwise the rings' linework is noded where it crosses itself and the
    // faces are kept by the even-odd rule.
    std::vector<geometry::GeosGeometryPtr> lines;
    for (const PathData& ring : straight)
        lines.push_back(geometry::geos_line(ring));
    const auto linework = geometry::geos_collection(GEOS_MULTILINESTRING, std::move(lines));
    const auto noded = geometry::checked(GEOSNode_r(context, linework.get()), "Simplify");
    auto area = geometry::checked(GEOSBuildArea_r(context, noded.get()), "Simplify");
    if (!geometry::checked_predicate(GEOSisValid_r(context, area.get()), "Simplify"))
        area = geometry::checked(GEOSMakeValid_r(context, area.get()), "Simplify");
    std::vector<PathData> result;
    geometry::collect_rings(area.get(), result);
    if (!ZAware())
        for (auto& ring : result)
            for (auto& v : ring.vertices)
                v.z = geometry::no_value;
    set_parts(std::move(result));
}
