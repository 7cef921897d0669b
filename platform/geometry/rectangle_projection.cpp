/*
 * Carries extents and polygon areas into another spatial reference by moving many points instead
 * of just the corners. Both public projections read their vertices into plain arrays and send them
 * through one helper that drops what cannot be placed. An extent is densified here first, while an
 * area is taken with the vertices it has, so its caller must densify it beforehand. When no
 * transform is created, or nothing usable is left, Project on a clone decides the result or raises
 * the error.
 */
#include "platform/geometry/rectangle_projection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolycurve.h"
#include "platform/geometry/isegment_collection.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_seam.h"

namespace {

struct Points {
    std::vector<double> x;
    std::vector<double> y;
};

// The points projected; those that cannot be are dropped.
Points projected(const CoordinateTransform& transform, Points points)
{
    // The whole array goes in one call; only a failure costs a call per point.
    try {
        transform.transform(points.x.data(), points.y.data(), nullptr, points.x.size());
        return points;
    } catch (const _com_error&) {
        // Some points lie outside the target's area: each one on its own.
    }
    // Order is kept but gaps close up: if the third of five points fails, the second and fourth
    // become neighbours in the result.
    Points kept;
    for (std::size_t i = 0; i < points.x.size(); ++i) {
        double x = points.x[i], y = points.y[i];
        try {
            transform.transform(&x, &y, nullptr, 1);
        } catch (const _com_error&) {
            continue;
        }
        kept.x.push_back(x);
        kept.y.push_back(y);
    }
    return kept;
}

// Works backwards: the pole is taken from the target into the source system and compared with the
// box there, edges included. Longitude 0 serves because all meridians meet at the pole. A pole
// that has no place in the source system counts as outside.
bool pole_inside(ISpatialReference* target, ISpatialReference* source, IEnvelope* box, double pole_latitude)
{
    try {
        const auto back = CoordinateTransform::create(target, source);
        double x = 0.0, y = pole_latitude;
        if (!back)
            return false;
        back->transform(&x, &y, nullptr, 1);
        return box->XMin() <= x && x <= box->XMax() && box->YMin() <= y && y <= box->YMax();
    } catch (const _com_error&) {
        return false;
    }
}

}  // namespace

void densify_for_projection(IGeometry* shape, double pieces)
{
    // A null shape, or one that is not a polycurve, leaves this pointer null and is passed over
    // without an error.
    IPolycurvePtr curve{shape};
    if (!curve || shape->IsEmpty())
        return;
    IEnvelopePtr box = shape->Envelope();
    // The longer side sets the step for both directions: a box of 1000 by 200 with 256 pieces gets
    // segments of at most 3.90625, so its short side is cut into about 52. A zero side or count
    // would give no usable step and leaves the shape as it is.
    const double side = std::max(box->Width(), box->Height());
    if (side > 0.0 && pieces > 0.0)
        curve->Densify(side / pieces, 0.0);
}

IGeometryPtr densified_rectangle(IEnvelope* box, double pieces)
{
    if (!box)
        _com_issue_errorex(E_POINTER, L"No rectangle to densify.");
    IGeometryPtr polygon = create_geometry(esriGeometryPolygon);
    polygon->put_SpatialReference(box->SpatialReference().get());
    ISegmentCollectionPtr(polygon)->SetRectangle(box);
    densify_for_projection(polygon.get(), pieces);
    return polygon;
}

IEnvelopePtr projected_extent(IEnvelope* extent, ISpatialReference* target)
{
    if (!extent)
        _com_issue_errorex(E_POINTER, L"No extent to project.");
    // A clone, so that the caller's extent is never changed by the Project calls below.
    IEnvelopePtr result(IClonePtr(extent)->Clone());
    ISpatialReferencePtr source = extent->SpatialReference();
    const auto transform = CoordinateTransform::create(source.get(), target);
    // An extent shrunk to a single point has no sides to cut and is projected directly; one with
    // only width or only height still goes on.
    if (!transform || extent->IsEmpty() || !(extent->Width() > 0.0 || extent->Height() > 0.0)) {
        result->Project(target);
        return result;
    }
    IPointCollectionPtr sides{densified_rectangle(extent)};
    Points points;
    for (long i = 0; i < sides->PointCount(); ++i) {
        IPointPtr point = sides->Point(i);
        points.x.push_back(point->X());
        points.y.push_back(point->Y());
    }
    points = projected(*transform, std::move(points));
    if (points.x.empty()) {
        // No point of the sides has a place there: PROJ's own bounds say why.
        result->Project(target);
        return result;
    }
    const auto [xmin, xmax] = std::minmax_element(points.x.begin(), points.x.end());
    const auto [ymin, ymax] = std::minmax_element(points.y.begin(), points.y.end());
    double bounds[4] = {*xmin, *ymin, *xmax, *ymax};
    // In degrees half is 180: neighbours at 179.9 and -179.9 differ by 359.8, which marks a
    // crossing and widens the result to -180 and 180.
    if (const double half = half_turn_of(target); half > 0.0) {
        // A side crossing the 180th meridian jumps from one end of the
        // longitudes to the other between two close points.
        for (std::size_t i = 1; i < points.x.size(); ++i)
            if (std::abs(points.x[i] - points.x[i - 1]) > half)
                bounds[0] = -half, bounds[2] = half;
        // A pole within the box lies on none of its sides, so their envelope would stop short of
        // it. With sides reaching down to latitude 70 around the north pole, the minimum stays 70
        // and the maximum becomes 90.
        for (const double pole : {half / 2, -half / 2}) {
            if (pole_inside(target, source.get(), extent, pole)) {
                bounds[0] = -half, bounds[2] = half;
                bounds[pole > 0 ? 3 : 1] = pole;
            }
        }
    }
    // The bounds are already in target units, so the reference is assigned, not projected to.
    result->put_SpatialReference(target);
    result->PutCoords(bounds[0], bounds[1], bounds[2], bounds[3]);
    return result;
}

IGeometryPtr projected_area(IGeometry* polygon, ISpatialReference* target)
{
    if (!polygon)
        _com_issue_errorex(E_POINTER, L"No area to project.");
    const ISpatialReferencePtr source = polygon->SpatialReference();
    const auto transform = CoordinateTransform::create(source.get(), target);
    IGeometryPtr copy(IClonePtr(polygon)->Clone());
    if (!transform) {
        copy->Project(target);
        return copy;
    }
    IGeometryPtr result = create_geometry(esriGeometryPolygon);
    result->put_SpatialReference(target);
    IGeometryCollectionPtr rings{polygon};
    // Without a ring collection the loop is skipped, and the empty result leads to the Project
    // fallback.
    for (long r = 0; rings && r < rings->GeometryCount(); ++r) {
        IPointCollectionPtr ring_points{rings->Geometry(r)};
        Points points;
        for (long i = 0; i < ring_points->PointCount(); ++i) {
            IPointPtr point = ring_points->Point(i);
            points.x.push_back(point->X());
            points.y.push_back(point->Y());
        }
        points = projected(*transform, std::move(points));
        // Fewer than three points cannot enclose an area, so the ring is left out.
        if (points.x.size() < 3)
            continue;
        IGeometryPtr ring = create_geometry(esriGeometryRing);
        IPointCollectionPtr ring_out{ring};
        IPointPtr point{create_geometry(esriGeometryPoint)};
        for (std::size_t i = 0; i < points.x.size(); ++i) {
            point->PutCoords(points.x[i], points.y[i]);
            ring_out->AddPoint(point.get());
        }
        IGeometryCollectionPtr(result)->AddGeometry(ring.get());
    }
    ITopologicalOperatorPtr(result)->Simplify();
    // Tested after Simplify, since that step too can leave nothing of the rings.
    if (result->IsEmpty()) {
        // No ring keeps an area there: PROJ's own bounds say why.
        copy->Project(target);
        return copy;
    }
    return result;
}
