/*
 * Puts loose points and curves into order around a common centre, and finds shared curve ends and
 * mean points. Coordinates are read from the geometry objects into plain shared_point values,
 * order_by_angle and repeated_thrice work on those, and the results go back as new objects or
 * appended vertices. The value lists run parallel to their source, so an index from the sort picks
 * the matching point or curve.
 */
#include "core/point_sequence.h"

#include <algorithm>
#include <string>

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace utils {

namespace {

// Turns a null pointer into an E_POINTER error that names the argument, so callers can go on with
// a reference.
template <class I>
I& required(I* p, const wchar_t* what)
{
    if (!p)
        _com_issue_errorex(E_POINTER, std::wstring(what) + L" is missing");
    return *p;
}

// The members of the collection as curves; anything else stops the caller.
std::vector<ICurvePtr> curves_of(IGeometryCollection& collection)
{
    const long count = collection.GeometryCount();
    std::vector<ICurvePtr> curves;
    // A negative count would become a huge size_t, so it is raised to 0 for the reservation.
    curves.reserve(static_cast<std::size_t>(std::max(count, 0L)));
    for (long i = 0; i < count; ++i) {
        // The assignment asks the member for its curve interface and leaves null when it has none.
        ICurvePtr curve = collection.Geometry(i);
        if (!curve)
            _com_issue_errorex(E_NOINTERFACE, L"member " + std::to_wstring(i) + L" of the collection is not a curve");
        curves.push_back(std::move(curve));
    }
    return curves;
}

shared_point coordinates(IPoint& point)
{
    shared_point p;
    point.QueryCoords(&p.x, &p.y);
    return p;
}

}  // namespace

IPointPtr make_point(const shared_point& point)
{
    IPointPtr made = create_geometry(esriGeometryPoint);
    made->PutCoords(point.x, point.y);
    return made;
}

shared_point_ptr to_shared_point(IPoint* point)
{
    return std::make_shared<shared_point>(coordinates(required(point, L"the point")));
}

void add_points_by_angle(const std::vector<shared_point_ptr>& points, IPointCollection* out)
{
    // Tested before `out`, so a null collection is accepted when there is nothing to add; it also
    // keeps the averages below from dividing by zero.
    if (points.empty())
        return;
    auto& collection = required(out, L"the output point collection");
    std::vector<shared_point> values;
    values.reserve(points.size());
    shared_point centroid;
    for (const auto& p : points) {
        values.push_back(*p);
        centroid.x += p->x;
        centroid.y += p->y;
    }
    centroid.x /= static_cast<double>(values.size());
    centroid.y /= static_cast<double>(values.size());
    for (std::size_t i : order_by_angle(centroid, values))
        collection.AddPoint(make_point(values[i]));
}

IPolygonPtr join_curves_by_angle(IGeometryCollection* curves)
{
    const auto members = curves_of(required(curves, L"the curve collection"));
    IPolygonPtr polygon = create_geometry(esriGeometryPolygon);
    if (members.empty())
        return polygon;

    std::vector<shared_point> starts, ends;
    shared_point centre;
    for (const auto& curve : members) {
        starts.push_back(coordinates(*curve->FromPoint()));
        ends.push_back(coordinates(*curve->ToPoint()));
        centre.x += starts.back().x + ends.back().x;
        centre.y += starts.back().y + ends.back().y;
    }
    // Each curve added both of its ends to the sums, hence twice the member count.
    centre.x /= 2.0 * static_cast<double>(members.size());
    centre.y /= 2.0 * static_cast<double>(members.size());

    for (std::size_t i = 0; i < members.size(); ++i) {
        const double ux = starts[i].x - centre.x, uy = starts[i].y - centre.y;
        const double vx = ends[i].x - centre.x, vy = ends[i].y - centre.y;
        // The cross product is negative when the curve's end lies clockwise of its start. With
        // centre (0,0), start (0,1) and end (1,0) it is 0*0 - 1*1 = -1, so the curve is turned to
        // run from (1,0) to (0,1).
        if (ux * vy - uy * vx < 0) {
            members[i]->ReverseOrientation();
            // Keeps both lists in step with the reversed curve, because the sort below goes by the
            // new start.
            std::swap(starts[i], ends[i]);
        }
    }

    IPointCollectionPtr ring = polygon;
    for (std::size_t i : order_by_angle(centre, starts)) {
        IPointCollectionPtr vertices = members[i];
        if (!vertices)
            _com_issue_errorex(E_NOINTERFACE, L"member " + std::to_wstring(i) + L" of the collection has no vertices");
        // Whole curves are appended, so a vertex where one curve ends and the next starts occurs
        // twice in the ring.
        ring->AddPointCollection(vertices);
    }
    return polygon;
}

std::vector<shared_point_ptr> find_branch_points(IGeometryCollection* curves)
{
    const auto members = curves_of(required(curves, L"the curve collection"));
    std::vector<shared_point_ptr> branches;
    // Two curves can be enough for a branch: a closed one brings its end point twice, and another
    // ending there makes three.
    if (members.size() < 2)
        return branches;
    std::vector<shared_point> ends;
    ends.reserve(2 * members.size());
    for (const auto& curve : members) {
        ends.push_back(coordinates(*curve->FromPoint()));
        ends.push_back(coordinates(*curve->ToPoint()));
    }
    for (const auto& p : repeated_thrice(std::move(ends)))
        branches.push_back(std::make_shared<shared_point>(p));
    return branches;
}

IPointPtr mean_point(IPointCollection* points)
{
    if (!points)
        return nullptr;
    const long count = points->PointCount();
    // Also protects the division by count at the end.
    if (count <= 0)
        return nullptr;
    IPointPtr mean = create_geometry(esriGeometryPoint);
    if (IGeometryPtr geometry = points)
        mean->put_SpatialReference(geometry->SpatialReference());
    double sum_x = 0, sum_y = 0;
    IEnumVertexPtr vertices = points->EnumVertices();
    while (IPointPtr vertex = vertices->Next()) {
        sum_x += vertex->X();
        sum_y += vertex->Y();
    }
    mean->PutCoords(sum_x / static_cast<double>(count), sum_y / static_cast<double>(count));
    return mean;
}

}  // namespace utils
