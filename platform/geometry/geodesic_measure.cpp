/*
 * Measures polylines and polygons on the ellipsoid of their own geographic coordinate system, with
 * the geodesic routines of GeographicLib. Both public functions take the shape through
 * parts_on_ellipsoid, which finds the polycurve behind the interface, reads the ellipsoid and
 * straightens the curves; a nullopt from one of these steps ends the measure with nullopt. The
 * vertices are then scaled from the coordinate unit to degrees and handed over latitude first, so
 * y goes before x.
 */
#include "platform/geometry/geodesic_measure.h"

#include <geodesic.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/geometry/geometry_base.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/path_data.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/ring_grouping.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/spatial_reference_core.h"

#include <ogr_spatialref.h>

namespace geometry {
namespace {

// The ellipsoid of the shape's geographic coordinate system, and the
// factor from its coordinate unit to degrees.
struct ellipsoid {
    geod_geodesic geodesic;
    double degrees_per_unit;
};

std::optional<ellipsoid> ellipsoid_of(IGeometry* shape)
{
    // Stays null for a reference that is not geographic, such as a projected one, whose
    // coordinates are no longitudes and latitudes.
    const IGeographicCoordinateSystemPtr geographic(shape->SpatialReference());
    if (!geographic)
        return std::nullopt;
    const SpatialReferenceCore* core = core_of(geographic.get());
    const OGRSpatialReference* srs = core ? core->srs() : nullptr;
    if (!srs)
        return std::nullopt;
    OGRErr error = OGRERR_NONE;
    const double semi_major = srs->GetSemiMajor(&error);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // axes.
    if (error != OGRERR_NONE || !(semi_major > 0))
        return std::nullopt;
    const double inverse_flattening = srs->GetInvFlattening(&error);
    if (error != OGRERR_NONE)
        return std::nullopt;
    ellipsoid result{};
    // An inverse flattening of 0 stands for a sphere, whose flattening is 0 too, so it is passed
    // on without dividing. Otherwise 298.257, for example, becomes a flattening of about 0.00335.
    geod_init(&result.geodesic, semi_major, inverse_flattening != 0.0 ? 1.0 / inverse_flattening : 0.0);
    const IAngularUnitPtr unit = geographic->CoordinateUnit();
    // A unit of pi/200 radians gives 0.9 degrees per unit. Without a unit the coordinates are
    // taken to be degrees already.
    result.degrees_per_unit = unit ? unit->RadiansPerUnit() * 180.0 / std::numbers::pi : 1.0;
    return result;
}

// The straight parts of a polyline or polygon in longitudes and latitudes,
// with the ellipsoid they lie on; nullopt for any other shape.
struct on_ellipsoid {
    on_ellipsoid() = default;
    // A move keeps the straightened copies where parts points; a copy would not.
    on_ellipsoid(on_ellipsoid&&) = default;
    on_ellipsoid(const on_ellipsoid&) = delete;

    std::vector<PathData> straightened;
    RingList parts;
    ellipsoid earth{};
};

std::optional<on_ellipsoid> parts_on_ellipsoid(IGeometry* shape)
{
    GeometryBase* implementation = shape ? implementation_if_ours(shape) : nullptr;
    PolycurveBase* polycurve = implementation ? implementation->as_polycurve() : nullptr;
    if (!polycurve)
        return std::nullopt;
    std::optional<ellipsoid> earth = ellipsoid_of(shape);
    if (!earth)
        return std::nullopt;
    // Constructed in place and filled there, because parts may point at elements of straightened
    // in the same object.
    std::optional<on_ellipsoid> result(std::in_place);
    result->parts = polycurve->straight_parts(result->straightened);
    result->earth = *earth;
    return result;
}

}  // namespace

std::optional<double> geodesic_length(IGeometry* shape)
{
    const std::optional<on_ellipsoid> measured = parts_on_ellipsoid(shape);
    if (!measured)
        return std::nullopt;
    const double k = measured->earth.degrees_per_unit;
    double length = 0.0;
    // Comparing i + 1 with the size, rather than i with the size less one, keeps an empty part
    // from wrapping round; parts of no or one vertex add nothing.
    for (const PathData* part : measured->parts)
        for (std::size_t i = 0; i + 1 < part->vertices.size(); ++i) {
            const Vertex& a = part->vertices[i];
            const Vertex& b = part->vertices[i + 1];
            double distance = 0.0;
            geod_inverse(&measured->earth.geodesic, a.y * k, a.x * k, b.y * k, b.x * k, &distance, nullptr, nullptr);
            length += distance;
        }
    return length;
}

std::optional<double> geodesic_area(IGeometry* shape)
{
    // Tested here because parts_on_ellipsoid lets polylines through as well.
    if (!shape || shape->GeometryType() != esriGeometryPolygon)
        return std::nullopt;
    const std::optional<on_ellipsoid> measured = parts_on_ellipsoid(shape);
    if (!measured)
        return std::nullopt;
    const double k = measured->earth.degrees_per_unit;
    const RingList& rings = measured->parts;
    double area = 0.0;
    std::vector<double> latitudes, longitudes;
    // Each group holds indexes into rings, with the exterior ring first and its holes after it.
    for (const auto& group : group_rings(rings))
        for (std::size_t g = 0; g < group.size(); ++g) {
            const PathData& ring = *rings[group[g]];
            latitudes.clear();
            longitudes.clear();
            for (const Vertex& v : ring.vertices) {
                latitudes.push_back(v.y * k);
                longitudes.push_back(v.x * k);
            }
            double ring_area = 0.0;
            geod_polygonarea(&measured->earth.geodesic, latitudes.data(), longitudes.data(),
                             static_cast<int>(latitudes.size()), &ring_area, nullptr);
            // The sign of ring_area follows the direction of the ring, so only its size counts. An
            // exterior of 100 with a hole of 30 gives 70 whichever way the two run.
            area += g == 0 ? std::fabs(ring_area) : -std::fabs(ring_area);
        }
    return area;
}

}  // namespace geometry
