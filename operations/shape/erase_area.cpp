#include "operations/shape/erase_area.h"

#include <vector>

#include "operations/shape/geographic_retry.h"
#include "operations/shape/topological_operator_of.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/ring_grouping.h"
#include "platform/geometry/spatial_reference.h"

using geometry::checked;
using geometry::GeosGeometryPtr;

namespace {

// Polygons with more vertices than `max_vertices` are halved across their
// longer side, again and again, so that no tile is expensive to overlay.
// Halves come from a rectangle clip, which puts the same vertices on both
// sides of a cut, so that tiles united again meet without slivers.
void add_tiles(GEOSContextHandle_t context, const GEOSGeometry* polygon, std::size_t max_vertices, int depth,
               std::vector<GeosGeometryPtr>& tiles)
{
    if (GEOSisEmpty_r(context, polygon) == 1)
        return;
    const int vertices = GEOSGetNumCoordinates_r(context, polygon);
    if (depth == 0 || vertices < 0 || static_cast<std::size_t>(vertices) <= max_vertices) {
        tiles.push_back(checked(GEOSGeom_clone_r(context, polygon), "Clone"));
        return;
    }
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    GEOSGeom_getXMin_r(context, polygon, &xmin);
    GEOSGeom_getYMin_r(context, polygon, &ymin);
    GEOSGeom_getXMax_r(context, polygon, &xmax);
    GEOSGeom_getYMax_r(context, polygon, &ymax);
    const bool across_x = xmax - xmin >= ymax - ymin;
    const double middle = across_x ? (xmin + xmax) / 2.0 : (ymin + ymax) / 2.0;
    const double halves[2][4] = {
        {xmin, ymin, across_x ? middle : xmax, across_x ? ymax : middle},
        {across_x ? middle : xmin, across_x ? ymin : middle, xmax, ymax},
    };
    for (const auto& box : halves) {
        GeosGeometryPtr half = checked(GEOSClipByRect_r(context, polygon, box[0], box[1], box[2], box[3]), "Clip");
        if (GEOSisValid_r(context, half.get()) != 1) {
            GeosGeometryPtr rectangle =
                checked(GEOSGeom_createRectangle_r(context, box[0], box[1], box[2], box[3]), "Clip");
            half = checked(GEOSIntersection_r(context, polygon, rectangle.get()), "Clip");
        }
        for (int i = 0, count = GEOSGetNumGeometries_r(context, half.get()); i < count; ++i) {
            const GEOSGeometry* member = GEOSGetGeometryN_r(context, half.get(), i);
            if (GEOSGeomTypeId_r(context, member) == GEOS_POLYGON)
                add_tiles(context, member, max_vertices, depth - 1, tiles);
        }
    }
}

// Calls `visit` with each polygon of the area's GEOS form, made one at a
// time from the area's rings as the area's own GEOS form would make them,
// so that the whole form is never held beside the tiles.
template <class Visit>
void for_each_polygon(IGeometry* area, Visit visit)
{
    const GEOSContextHandle_t context = geometry::geos_context();
    geometry::PolycurveBase* rings_of = geometry::implementation_of(area, L"area").as_polycurve();
    if (!rings_of || area->GeometryType() != esriGeometryPolygon || rings_of->has_curves()) {
        const GEOSGeometry* form = geometry::implementation_of(area, L"area").geos();
        for (int i = 0, count = GEOSGetNumGeometries_r(context, form); i < count; ++i)
            visit(GEOSGetGeometryN_r(context, form, i));
        return;
    }
    if (rings_of->part_count() == 1) {
        visit(geometry::geos_polygon(rings_of->part(0)).get());
        return;
    }
    geometry::RingList rings;
    for (std::size_t i = 0; i < rings_of->part_count(); ++i)
        if (!rings_of->part(i).vertices.empty())
            rings.push_back(&rings_of->part(i));
    for (const std::vector<std::size_t>& group : geometry::group_rings(rings))
        visit(geometry::geos_polygons(rings, {group}).get());
}

}  // namespace

EraseArea::EraseArea(IGeometryPtr area, std::size_t max_tile_vertices, std::size_t form_budget)
    : max_tile_vertices_(max_tile_vertices), index_(form_budget), fallback_(utils::fallback_geographic_system())
{
    add(std::move(area));
}

void EraseArea::add(IGeometryPtr area)
{
    if (!area || area->IsEmpty())
        return;
    const GEOSContextHandle_t context = geometry::geos_context();
    // The tiles take the area's traits from an empty polygon, so that the
    // area can go once it is tiled.
    IGeometryPtr traits = create_geometry(esriGeometryPolygon);
    geometry::GeometryBase& base = geometry::implementation_of(traits.get(), L"area");
    base.copy_traits_from(geometry::implementation_of(area.get(), L"area"));
    std::vector<GeosGeometryPtr> tiles;
    for_each_polygon(area.get(), [&](const GEOSGeometry* polygon) {
        add_tiles(context, polygon, max_tile_vertices_, 24, tiles);
        for (GeosGeometryPtr& tile : tiles)
            index_.add(geometry::geometry_from_geos(tile.get(), esriGeometryPolygon, base));
        tiles.clear();
    });
}

EraseArea::~EraseArea() = default;

IGeometryPtr EraseArea::erase(IGeometry* shape)
{
    const std::vector<OverlayIndex::Hit> hits = index_.query(shape);
    if (hits.empty())
        return IGeometryPtr(shape);
    for (const OverlayIndex::Hit& hit : hits)
        if (hit.contains)
            return nullptr;
    const bool is_point = shape->GeometryType() == esriGeometryPoint;
    auto difference = [](IGeometry* a, IGeometry* b) { return ITopologicalOperatorPtr(a)->Difference(b); };
    IGeometryPtr rest;
    if (hits.size() == 1) {
        // A point the one tile does not contain lies on its boundary.
        if (is_point)
            return IGeometryPtr(shape);
        // The tile's kept form is the area here: no geometry of ours is made
        // of it unless the retry needs one.
        const std::size_t position = hits.front().position;
        try {
            rest = utils::topological_operator_of(shape).difference_with(index_.form(position));
        } catch (const _com_error& error) {
            utils::rethrow_if_cancelled(error);
            rest = utils::overlay_in_geographic(shape, index_.shape(position).get(), fallback_.get(), difference);
        }
    } else {
        geometry::GeometryBase& operand = geometry::implementation_of(shape, L"shape");
        const GeosGeometryPtr local = index_.united_form(hits, operand.geos());
        if (is_point)
            return geometry::checked_predicate(GEOSContains_r(geometry::geos_context(), local.get(), operand.geos()),
                                               "Contains")
                ? nullptr
                : IGeometryPtr(shape);
        try {
            rest = utils::topological_operator_of(shape).difference_with(local.get());
        } catch (const _com_error& error) {
            utils::rethrow_if_cancelled(error);
            rest = utils::overlay_in_geographic(shape, index_.union_of(hits).get(), fallback_.get(), difference);
        }
    }
    if (!rest || rest->IsEmpty())
        return nullptr;
    return rest;
}
