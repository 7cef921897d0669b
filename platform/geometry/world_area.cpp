#include "platform/geometry/world_area.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/irelational_operator.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/rectangle_projection.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_seam.h"

namespace {

// Degrees kept off the seams, where a projection meets itself.
constexpr double edge_gap = 1e-6;
// Degrees kept off the poles, where a conic projection's domain ends in an
// arc: the straight pieces of an outline along it cut inside the arc, and
// points there have no inverse.
constexpr double pole_gap = 1e-2;
// Pieces of the world's longer side: about a degree and a half each.
constexpr double world_pieces = 256.0;

ISpatialReferencePtr geographic_of(ISpatialReference* reference)
{
    if (IGeographicCoordinateSystemPtr{reference})
        return ISpatialReferencePtr(reference);
    if (IProjectedCoordinateSystemPtr projected{reference})
        return ISpatialReferencePtr(projected->GeographicCoordinateSystem());
    return nullptr;
}

// The longitude, in degrees of `geographic`, where the longitudes that
// `reference` shows begin: a full turn on from there they end.
std::optional<double> western_seam(ISpatialReference* reference, ISpatialReference* geographic)
{
    if (!geographic || std::abs(half_turn_of(geographic) - 180.0) > 1e-9)
        return std::nullopt;
    if (IGeographicCoordinateSystemPtr{reference})
        return -180.0;
    return projection_seam(geographic, reference);
}

// The world `reference` shows, in its `geographic` system.
IGeometryPtr geographic_world(ISpatialReference* geographic, double west)
{
    IEnvelopePtr box(create_geometry(esriGeometryEnvelope));
    box->put_SpatialReference(geographic);
    box->PutCoords(west + edge_gap, -90.0 + pole_gap, west + 360.0 - edge_gap, 90.0 - pole_gap);
    return densified_rectangle(box.get(), world_pieces);
}

// The polygon, inside the world of its system, in `geographic` vertex by
// vertex, each longitude within the full turn from `west`: its rings stay
// whole across the 180th meridian. A vertex on the outline of that world
// that has no place there after all is left out.
IGeometryPtr unwrapped_geographic(IGeometry* polygon, ISpatialReference* geographic, double west)
{
    const auto transform = CoordinateTransform::create(polygon->SpatialReference().get(), geographic);
    IGeometryPtr result = create_geometry(esriGeometryPolygon);
    result->put_SpatialReference(geographic);
    IGeometryCollectionPtr rings{polygon};
    for (long r = 0; rings && r < rings->GeometryCount(); ++r) {
        IPointCollectionPtr points{rings->Geometry(r)};
        IGeometryPtr ring = create_geometry(esriGeometryRing);
        IPointCollectionPtr kept{ring};
        for (long i = 0; points && i < points->PointCount(); ++i) {
            IPointPtr point = points->Point(i);
            double x = point->X(), y = point->Y();
            try {
                if (transform)
                    transform->transform(&x, &y, nullptr, 1);
            } catch (const _com_error&) {
                continue;
            }
            point->PutCoords(west + std::fmod(std::fmod(x - west, 360.0) + 360.0, 360.0), y);
            kept->AddPoint(point.get());
        }
        if (kept->PointCount() >= 3)
            IGeometryCollectionPtr(result)->AddGeometry(ring.get());
    }
    return result;
}

// Whether the projection shows places all round the world inside `world`:
// one of a zone (a transverse Mercator) has no place for some of them, and
// the outline of its world is no area.
bool shows_whole_world(IGeometry* world, ISpatialReference* geographic, ISpatialReference* reference,
                       double central)
{
    const auto transform = CoordinateTransform::create(geographic, reference);
    if (!transform || !world || world->IsEmpty())
        return false;
    IRelationalOperatorPtr holds{world};
    IPointPtr probe(create_geometry(esriGeometryPoint));
    probe->put_SpatialReference(reference);
    for (const double lon : {-150.0, -90.0, 0.0, 90.0, 150.0}) {
        for (const double lat : {-60.0, 0.0, 60.0}) {
            double x = central + lon, y = lat;
            try {
                transform->transform(&x, &y, nullptr, 1);
            } catch (const _com_error&) {
                return false;
            }
            if (!std::isfinite(x) || !std::isfinite(y))
                return false;
            probe->PutCoords(x, y);
            if (!holds->Contains(probe.get()))
                return false;
        }
    }
    return true;
}

void shift_longitudes(IGeometry* shape, double dx)
{
    auto& base = geometry::implementation_of(shape, L"area");
    base.visit_vertices([&](std::span<geometry::Vertex> run) {
        for (auto& v : run)
            v.x += dx;
    });
    base.touch();
}

// The turns of the world, a full turn from `west` each (-1 the one before,
// 1 the one after), that longitudes between the envelope's sides reach.
std::vector<double> turns_reached(IEnvelope* reach, double west)
{
    std::vector<double> turns;
    for (const double turn : {-1.0, 0.0, 1.0}) {
        const double from = west + turn * 360.0;
        if (from < reach->XMax() && reach->XMin() < from + 360.0)
            turns.push_back(turn);
    }
    return turns;
}

// The polygon of places in degrees (longitudes may run past the 180th
// meridian) in `target`: each turn's part is put back into the target's
// world, which begins at `target_west`, and projected. Null when nothing is left.
IGeometryPtr carried_by_turns(IGeometry* places, ISpatialReference* target, double target_west)
{
    const ISpatialReferencePtr geographic = places->SpatialReference();
    IEnvelopePtr reach = places->Envelope();
    IGeometryPtr result = create_geometry(esriGeometryPolygon);
    result->put_SpatialReference(target);
    for (const double turn : turns_reached(reach.get(), target_west)) {
        const double from = target_west + turn * 360.0;
        IEnvelopePtr band(create_geometry(esriGeometryEnvelope));
        band->put_SpatialReference(geographic.get());
        band->PutCoords(from + edge_gap, -90.0, from + 360.0 - edge_gap, 90.0);
        IGeometryPtr piece(IClonePtr(places)->Clone());
        ITopologicalOperatorPtr(piece)->Clip(band);
        if (piece->IsEmpty())
            continue;
        shift_longitudes(piece.get(), -turn * 360.0);
        // The cut along the seam is a straight line of longitudes: a curve
        // there. Pieces of one length on both sides of a seam keep their
        // chords from crossing.
        IEnvelopePtr extent = piece->Envelope();
        densify_for_projection(piece.get(),
                               std::max(extent->Width(), extent->Height()) * world_pieces / 360.0);
        IGeometryPtr carried;
        try {
            carried = projected_area(piece.get(), target);
        } catch (const _com_error&) {
            continue;
        }
        IGeometryCollectionPtr rings{carried};
        for (long i = 0; rings && i < rings->GeometryCount(); ++i)
            IGeometryCollectionPtr(result)->AddGeometry(rings->Geometry(i).get());
    }
    ITopologicalOperatorPtr(result)->Simplify();
    return result->IsEmpty() ? nullptr : result;
}

}  // namespace

IGeometryPtr world_area_of(ISpatialReference* reference)
{
    const ISpatialReferencePtr geographic = geographic_of(reference);
    const std::optional<double> west = western_seam(reference, geographic.get());
    if (!west)
        return nullptr;
    IGeometryPtr world = geographic_world(geographic.get(), *west);
    if (IGeographicCoordinateSystemPtr{reference})
        return world;
    try {
        IGeometryPtr projected = projected_area(world.get(), reference);
        return shows_whole_world(projected.get(), geographic.get(), reference, *west + 180.0) ? projected : nullptr;
    } catch (const _com_error&) {
        return nullptr;
    }
}

std::optional<double> world_west_of(ISpatialReference* reference)
{
    const ISpatialReferencePtr geographic = geographic_of(reference);
    const std::optional<double> west = western_seam(reference, geographic.get());
    if (!west || !world_area_of(reference))
        return std::nullopt;
    return west;
}

IGeometryPtr world_area_in(IGeometry* area, ISpatialReference* target)
{
    if (!area || area->IsEmpty() || area->GeometryType() != esriGeometryPolygon || !target)
        return nullptr;
    ISpatialReferencePtr source = area->SpatialReference();
    const ISpatialReferencePtr geographic = geographic_of(source.get());
    const std::optional<double> west = western_seam(source.get(), geographic.get());
    const ISpatialReferencePtr target_geographic = geographic_of(target);
    const std::optional<double> target_west = western_seam(target, target_geographic.get());
    if (!west || !target_west)
        return nullptr;
    IGeometryPtr world = world_area_of(source.get());
    if (!world || world->IsEmpty())
        return nullptr;
    // A zone system (UTM) shows no whole world: a plain projection serves it.
    if (const IGeometryPtr target_world = world_area_of(target); !target_world || target_world->IsEmpty())
        return nullptr;
    const bool within = IRelationalOperatorPtr(area)->Within(world.get());
    IGeometryPtr inside =
        within ? IGeometryPtr(area) : ITopologicalOperatorPtr(world)->Intersect(area, esriGeometry2Dimension);
    if (!inside || inside->IsEmpty())
        return nullptr;
    IGeometryPtr places;
    try {
        places = unwrapped_geographic(inside.get(), geographic.get(), *west);
    } catch (const _com_error&) {
        return nullptr;
    }
    ITopologicalOperatorPtr(places)->Simplify();
    // The places lie within a turn from the source's seam; the target's
    // world begins at its own.
    IEnvelopePtr reach = places->Envelope();
    if (within && turns_reached(reach.get(), *target_west).size() < 2)
        return nullptr;
    return carried_by_turns(places.get(), target, *target_west);
}

IGeometryPtr world_shown_in(ISpatialReference* shown_by, ISpatialReference* in)
{
    const ISpatialReferencePtr geographic = geographic_of(shown_by);
    const std::optional<double> west = western_seam(shown_by, geographic.get());
    const ISpatialReferencePtr in_geographic = geographic_of(in);
    const std::optional<double> in_west = western_seam(in, in_geographic.get());
    if (!west || !in_west || !world_area_of(shown_by) || !world_area_of(in))
        return nullptr;
    try {
        return carried_by_turns(geographic_world(geographic.get(), *west).get(), in, *in_west);
    } catch (const _com_error&) {
        return nullptr;
    }
}
