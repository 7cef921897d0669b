/*
 * Computes overlays and constructions by passing the cached GEOS forms to GEOS, wrapping the raw
 * result with checked() and converting it with geometry_from_geos, which is given the wanted type
 * and this geometry. Simplify and Clip change the geometry itself, QueryClipped fills a geometry
 * the caller supplies, and the others hand back new ones. Simplicity is remembered as the version
 * at which it was established, so it lapses once version() moves on.
 */
#include "platform/geometry/topological_operator_base.h"

#include <algorithm>

#include "platform/com/com_error.h"
#include "platform/geometry/cut_operation.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipolyline.h"

namespace geometry {

namespace {

// Passed to overlay as a plain int, as the header does not know this type. The second name avoids
// the keyword union.
enum Overlay { symmetric_difference, union_of };

// Buffers follow curves with this many segments per quarter circle.
constexpr int buffer_quadrant_segments = 16;

// Expects an envelope that is neither null nor empty; Clip rules out both before calling.
GeosGeometryPtr rectangle(IEnvelope* envelope)
{
    return checked(GEOSGeom_createRectangle_r(geos_context(), envelope->XMin(), envelope->YMin(), envelope->XMax(),
                                              envelope->YMax()),
                   "Rectangle");
}

// Dimension 0 maps to a multipoint because a result may hold several points; callers that want a
// single point replace it themselves.
esriGeometryType type_of_dimension(int dimension)
{
    switch (dimension) {
    case 0: return esriGeometryMultipoint;
    case 1: return esriGeometryPolyline;
    default: return esriGeometryPolygon;
    }
}

}  // namespace

bool TopologicalOperatorBase::IsKnownSimple()
{
    return known_simple_version_ == version();
}

void TopologicalOperatorBase::put_IsKnownSimple_2(bool knownSimple)
{
    // 0 stands for "not known" and is also the initial value, so this relies on version() not
    // returning 0.
    known_simple_version_ = knownSimple ? version() : 0;
}

void TopologicalOperatorBase::set_known_simple()
{
    // Records the version at the moment of the call, so it must follow a change of the contents,
    // not precede it.
    known_simple_version_ = version();
}

void TopologicalOperatorBase::Simplify()
{
    if (IsKnownSimple())
        return;
    try {
        simplify_in_place();
    } catch (const _com_error& error) {
        // Only the general E_FAIL is turned into the simplify error, keeping its description; more
        // specific codes pass through unchanged. Either way the geometry is not marked simple.
        if (error.Error() != E_FAIL)
            throw;
        raise(E_GEOMETRY_SIMPLIFY, error.Description());
    }
    set_known_simple();
}

IGeometryPtr TopologicalOperatorBase::Boundary()
{
    const auto boundary = checked(GEOSBoundary_r(geos_context(), geos()), "Boundary");
    return geometry_from_geos(boundary.get(), esriGeometryMultipoint, *this);
}

IGeometryPtr TopologicalOperatorBase::Buffer(double distance)
{
    // 16 segments per quarter make 64 around a point. The distance is in the units of the
    // coordinates.
    const auto buffer = checked(GEOSBuffer_r(geos_context(), geos(), distance, buffer_quadrant_segments), "Buffer");
    return geometry_from_geos(buffer.get(), esriGeometryPolygon, *this);
}

IGeometryPtr TopologicalOperatorBase::ConvexHull()
{
    const GEOSContextHandle_t context = geos_context();
    const auto hull = checked(GEOSConvexHull_r(context, geos()), "ConvexHull");
    // An empty hull says nothing about the type, so this geometry's own dimension decides.
    // Otherwise the hull's does: points spread over an area give 2 and a polygon, points on one
    // line give 1 and a polyline, a single place gives 0 and a point.
    const int dimension = GEOSisEmpty_r(context, hull.get()) == 1 ? topological_dimension(GeometryType())
                                                                  : GEOSGeom_getDimensions_r(context, hull.get());
    const esriGeometryType type = dimension == 0 ? esriGeometryPoint : type_of_dimension(dimension);
    return geometry_from_geos(hull.get(), type, *this);
}

void TopologicalOperatorBase::Clip(IEnvelope* clipper)
{
    require(clipper, L"clip envelope");
    // An empty clipper leaves nothing, and returning here keeps it away from rectangle().
    if (clipper->IsEmpty()) {
        SetEmpty();
        return;
    }
    // The temporary rectangle lives until the end of this full expression, so the pointer stays
    // valid during the GEOS call.
    const auto clipped = checked(GEOSIntersection_r(geos_context(), geos(), rectangle(clipper).get()), "Clip");
    IGeometryPtr result = geometry_from_geos(clipped.get(), GeometryType(), *this);
    assign_contents(implementation_of(result, L"clip result"));
    // Has to follow assign_contents, so that the version recorded is that of the clipped contents.
    set_known_simple();
}

void TopologicalOperatorBase::QueryClipped(IEnvelope* clipper, IGeometry* result)
{
    require(clipper, L"clip envelope");
    auto& target = implementation_as<TopologicalOperatorBase>(result, L"clip result");
    // assign_contents takes coordinates from a geometry of the same class, so a mismatch is
    // refused before any work.
    if (target.GeometryType() != GeometryType())
        raise(E_INVALIDARG, L"The clip result must be a geometry of the clipped geometry's type.");
    // An empty geometry is an error here, although Clip has no such check. An empty clipper is
    // accepted and empties the result.
    if (IsEmpty())
        raise(E_GEOMETRY_CLIP_PASS_THROUGH, L"There is nothing to clip: the geometry is empty.");
    // Clipping a clone leaves this geometry unchanged, and the target is written only after the
    // clip has succeeded.
    IClonePtr copy = Clone();
    auto& clipped = implementation_as<TopologicalOperatorBase>(copy, L"clip result");
    clipped.Clip(clipper);
    target.assign_contents(clipped);
    target.set_known_simple();
}

void TopologicalOperatorBase::Cut(IPolyline* cutter, IGeometryPtr& left, IGeometryPtr& right)
{
    require(cutter, L"cutter");
    cut_geometry(*this, implementation_of(cutter, L"cutter"), left, right);
}

IGeometryPtr TopologicalOperatorBase::Difference(IGeometry* other)
{
    return difference_with(implementation_of(other, L"other geometry").geos());
}

// Reads the other form without taking ownership. The result keeps this geometry's type, since
// taking something away cannot raise the dimension.
IGeometryPtr TopologicalOperatorBase::difference_with(const GEOSGeom_t* other)
{
    const auto result = checked(GEOSDifference_r(geos_context(), geos(), other), "Difference");
    return geometry_from_geos(result.get(), GeometryType(), *this);
}

IGeometryPtr TopologicalOperatorBase::SymmetricDifference(IGeometry* other)
{
    return overlay(other, symmetric_difference);
}

IGeometryPtr TopologicalOperatorBase::Union(IGeometry* other)
{
    return overlay(other, union_of);
}

IGeometryPtr TopologicalOperatorBase::overlay(IGeometry* other, int operation)
{
    GeometryBase& that = implementation_of(other, L"other geometry");
    const GEOSContextHandle_t context = geos_context();
    GeosGeometryPtr result;
    // Virtual, so a class whose unions do not fit its own type can name another one.
    esriGeometryType type = combined_type();
    switch (operation) {
    case symmetric_difference:
        result = checked(GEOSSymDifference_r(context, geos(), that.geos()), "SymmetricDifference");
        break;
    default: result = checked(GEOSUnion_r(context, geos(), that.geos()), "Union"); break;
    }
    return geometry_from_geos(result.get(), type, *this);
}

IGeometryPtr TopologicalOperatorBase::Intersect(IGeometry* other, esriGeometryDimension resultDimension)
{
    GeometryBase& that = implementation_of(other, L"other geometry");
    return intersect_with(that.geos(), that.GeometryType(), resultDimension);
}

IGeometryPtr TopologicalOperatorBase::intersect_with(const GEOSGeom_t* other, esriGeometryType other_type,
                                                     esriGeometryDimension resultDimension)
{
    const GEOSContextHandle_t context = geos_context();
    // Stays 2 for a value not tested below.
    int wanted = 2;
    if (resultDimension == esriGeometry0Dimension)
        wanted = 0;
    else if (resultDimension == esriGeometry1Dimension)
        wanted = 1;
    else if (resultDimension == esriGeometryNoDimension)
        raise(E_INVALIDARG, L"The result dimension of an intersection must be 0, 1 or 2.");

    const int own_dimension = topological_dimension(GeometryType());
    const int other_dimension = topological_dimension(other_type);
    GeosGeometryPtr result;
    // A line and an area with 0 wanted give 0 < 1, so the line is intersected with the area's
    // boundary, yielding crossings. Two areas with 2 wanted give 2 < 2, which is false, so they
    // are intersected directly.
    if (wanted < std::min(own_dimension, other_dimension)) {
        // Below the dimension of both inputs the answer is where their
        // outlines meet: shared edges of two areas, crossings of lines.
        auto outline = [context](const GEOSGeometry* form, int dimension) {
            // Only areas are replaced by their boundary; a line's boundary would be its end
            // points, losing the crossings along it. Cloning the rest gives both branches a handle
            // that is owned and freed alike.
            return dimension == 2 ? checked(GEOSBoundary_r(context, form), "Boundary")
                                  : checked(GEOSGeom_clone_r(context, form), "Clone");
        };
        const auto a = outline(geos(), own_dimension);
        const auto b = outline(other, other_dimension);
        result = checked(GEOSIntersection_r(context, a.get(), b.get()), "Intersect");
    } else {
        result = checked(GEOSIntersection_r(context, geos(), other), "Intersect");
    }
    esriGeometryType type = type_of_dimension(wanted);
    // A single point meets the other geometry in one place at most, so a point suffices. Only this
    // geometry's type counts: a multipoint intersected with a point still asks for a multipoint.
    if (wanted == 0 && GeometryType() == esriGeometryPoint)
        type = esriGeometryPoint;
    return geometry_from_geos(result.get(), type, *this);
}

}  // namespace geometry
