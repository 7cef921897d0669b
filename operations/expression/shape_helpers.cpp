/*
 * Computes the shape functions by asking a geometry which interfaces it supports and taking the
 * first branch that fits. Area and length simplify the caller's geometry before measuring it,
 * while the point functions return new objects or what the geometry's own methods hand back. The
 * order of the interface tests matters, because one shape can answer to several of them.
 */
#include "operations/expression/shape_helpers.h"

#include "core/point_sequence.h"
#include "operations/expression/polygon_centroid.h"
#include "operations/hull/build_hull.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {
namespace {

// Forced simplification: the known-simple flag cleared, then Simplify; the
// "cannot simplify" geometry code is tolerated.
void simplify_in_place(ITopologicalOperator* shape)
{
    // Simplify may skip a geometry already flagged as simple, so the flag is cleared first to make
    // it do the work.
    if (ITopologicalOperator2Ptr flagged{shape})
        flagged->put_IsKnownSimple_2(false);
    try {
        shape->Simplify();
    } catch (const _com_error& e) {
        // HRESULT_CODE keeps the low 16 bits, so severity and facility play no part in the match.
        // After a tolerated failure the callers measure the shape as it stands.
        if (HRESULT_CODE(e.Error()) != GEOMETRY_E_SIMPLIFY_CODE)
            throw;
    }
}

IGeometryPtr empty_point()
{
    return create_geometry(esriGeometryPoint);
}

IGeometryPtr copy_of(const IGeometryPtr& shape)
{
    IClonePtr clone{shape};
    if (!clone)
        return empty_point();
    return IGeometryPtr(clone->Clone());
}

// The end points of a curve, or the label point of an area.
enum class PointOf { From, To, Label };

IGeometryPtr point_of(const IGeometryPtr& shape, PointOf which)
{
    if (!shape)
        return nullptr;
    if (shape->IsEmpty())
        return empty_point();
    // A label request on a shape without an area does not try the curve branch: a polyline falls
    // through to the empty point at the end.
    if (which == PointOf::Label) {
        if (IAreaPtr area{shape})
            return IGeometryPtr(area->LabelPoint());
    } else if (ICurvePtr curve{shape}) {
        return IGeometryPtr(which == PointOf::From ? curve->FromPoint() : curve->ToPoint());
    }
    if (IPointPtr{shape})
        return copy_of(shape);
    return empty_point();
}

}  // namespace

double shape_area_helper(const IGeometryPtr& shape)
{
    // Querying a null shape gives a null interface, so this one test covers null as well.
    ITopologicalOperatorPtr topology{shape};
    if (!topology)
        return 0;
    simplify_in_place(topology);
    IAreaPtr area{shape};
    return area ? area->Area() : 0;
}

double shape_length_helper(const IGeometryPtr& shape)
{
    ITopologicalOperatorPtr topology{shape};
    if (!topology)
        return 0;
    simplify_in_place(topology);
    ICurvePtr curve{shape};
    return curve ? curve->Length() : 0;
}

IGeometryPtr centroid_helper(const IGeometryPtr& shape)
{
    if (!shape)
        return nullptr;
    if (shape->IsEmpty())
        return empty_point();
    // Area comes before curve because a polygon is both; the other order would give a point on its
    // boundary.
    if (IAreaPtr area{shape}) {
        // The direct sum gives nothing for curved rings or a ring without area, and the geometry's
        // own Centroid then answers.
        if (const std::optional<PlaneCoordinates> centroid = polygon_centroid(shape)) {
            IPointPtr point{empty_point()};
            geometry::implementation_of(point.get(), L"point")
                .copy_traits_from(geometry::implementation_of(shape.get(), L"shape"));
            point->PutCoords(centroid->x, centroid->y);
            return IGeometryPtr(point);
        }
        return IGeometryPtr(area->Centroid());
    }
    if (ICurvePtr curve{shape}) {
        IPointPtr middle{empty_point()};
        // The true makes 0.5 a ratio of the length: on a curve 10 long the point lies at 5.
        curve->QueryPoint(esriNoExtension, 0.5, true, middle);
        return IGeometryPtr(middle);
    }
    // Polylines and polygons hold point collections too, so this test must follow theirs or they
    // would yield the mean of their vertices.
    if (IPointCollectionPtr points{shape}; points && points->PointCount() > 0)
        return IGeometryPtr(utils::mean_point(points));
    if (IPointPtr{shape})
        return copy_of(shape);
    return empty_point();
}

IGeometryPtr from_point_helper(const IGeometryPtr& shape)
{
    return point_of(shape, PointOf::From);
}

IGeometryPtr to_point_helper(const IGeometryPtr& shape)
{
    return point_of(shape, PointOf::To);
}

IGeometryPtr label_point_helper(const IGeometryPtr& shape)
{
    return point_of(shape, PointOf::Label);
}

IGeometryPtr envelope_helper(const IGeometryPtr& shape)
{
    // Created before the null test, so a null shape yields an empty polygon, not null as in the
    // point functions.
    IGeometryPtr polygon = create_geometry(esriGeometryPolygon);
    if (shape)
        com::ptr<ISegmentCollection>(polygon)->SetRectangle(shape->Envelope());
    return polygon;
}

IGeometryPtr convex_hull_helper(const IGeometryPtr& shape)
{
    return build_hull(shape, true);
}

}  // namespace velkor
