/*
 * Gathers the shapes of a group and merges them into a single geometry of the holder's type. add
 * simplifies a shape and keeps its pointer; result puts clones of the shapes into one GEOS
 * collection and unions that in one step. Polygons are tried first along their shared edges, and a
 * full union follows when that is refused. result leaves the members in place, so reset has to
 * come between two groups.
 */
#include "operations/table/simple_collection_holder.h"

#include <cmath>

#include "operations/shape_utils.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/itopological_operator.h"

namespace {

using geometry::GeosGeometryPtr;

double area_of(GEOSContextHandle_t context, const GEOSGeometry* geometry)
{
    double area = 0;
    return GEOSArea_r(context, geometry, &area) == 1 ? area : -1;
}

// The union along shared edges, kept only when it is what a full overlay
// would give: valid, and of the total area of the members (no overlaps).
GeosGeometryPtr coverage_union(GEOSContextHandle_t context, const GEOSGeometry* members, double member_area)
{
    GeosGeometryPtr merged(GEOSCoverageUnion_r(context, members));
    if (!merged || GEOSisValid_r(context, merged.get()) != 1)
        return nullptr;
    const double area = area_of(context, merged.get());
    // The tolerance is relative above an area of 1 and absolute below it: 5,000,000 allows a
    // difference of 0.005, 0.2 allows 1e-9. A failed measure of -1 is at least 1 away from
    // member_area and is refused too.
    if (std::fabs(area - member_area) > 1e-9 * std::max(1.0, member_area))
        return nullptr;
    return merged;
}

}  // namespace

SimpleCollectionHolder::SimpleCollectionHolder(esriGeometryType type) : type_(type) {}

SimpleCollectionHolder::~SimpleCollectionHolder() = default;

void SimpleCollectionHolder::reset()
{
    members_.clear();
}

void SimpleCollectionHolder::add(IGeometry* geometry)
{
    if (!geometry)
        return;
    utils::simplify_geometry(geometry, false);
    members_.emplace_back(geometry);
}

IGeometryPtr SimpleCollectionHolder::result()
{
    if (members_.empty())
        return create_geometry(type_);
    auto& first = geometry::implementation_of(members_.front(), L"shape");
    // A lone shape of the right type is handed back as the very object that was added.
    if (members_.size() == 1 && members_.front()->GeometryType() == type_)
        return members_.front();

    const GEOSContextHandle_t context = geometry::geos_context();
    std::vector<GEOSGeometry*> parts;
    parts.reserve(members_.size());
    double member_area = 0;
    bool polygons_only = type_ == esriGeometryPolygon;
    for (const IGeometryPtr& member : members_) {
        const GEOSGeometry* part = geometry::implementation_of(member, L"shape").geos();
        if (polygons_only) {
            const double area = area_of(context, part);
            // One failed measure rules out the coverage for the group; the -1 it adds to
            // member_area is then not read.
            polygons_only = area >= 0;
            member_area += area;
        }
        // The collection takes ownership of its parts, so it gets clones and the members keep
        // their own geometry.
        parts.push_back(GEOSGeom_clone_r(context, part));
    }
    const GeosGeometryPtr collection =
        geometry::checked(GEOSGeom_createCollection_r(context, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                      static_cast<unsigned>(parts.size())),
                          "Union");
    GeosGeometryPtr merged;
    if (polygons_only)
        merged = coverage_union(context, collection.get(), member_area);
    if (!merged)
        merged = geometry::checked(GEOSUnaryUnion_r(context, collection.get()), "Union");
    return geometry::geometry_from_geos(merged.get(), type_, first);
}
