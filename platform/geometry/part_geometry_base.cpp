/*
 * Implements geometries made of a single run of vertices and segment shapes, all held in data_.
 * Point methods work on the vertices, segment methods on neighbouring pairs with their shape, and
 * distance queries pass data_ as a one-part list to the curve-walking functions. Methods that
 * change data_ call modified() afterwards, while points and segments handed out are new objects.
 * The free functions at the end serve other geometry classes too.
 */
#include "platform/geometry/part_geometry_base.h"

#include <cmath>

#include "platform/geometry/curve_walk.h"
#include "platform/geometry/enum_vertex.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/iline.h"
#include "platform/geometry/path.h"
#include "platform/geometry/point.h"
#include "platform/geometry/segment_base.h"

namespace geometry {

namespace {

// Exact comparison without tolerance. NaN counts as equal to NaN, so vertices that both hold NaN
// in z or m still match.
bool same_path(const PathData& a, const PathData& b)
{
    auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    if (a.vertices.size() != b.vertices.size() || a.segment_count() != b.segment_count())
        return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const Vertex& p = a.vertices[i];
        const Vertex& q = b.vertices[i];
        if (!same(p.x, q.x) || !same(p.y, q.y) || !same(p.z, q.z) || !same(p.m, q.m))
            return false;
    }
    for (std::size_t i = 0; i < a.segment_count(); ++i) {
        const SegmentShape& s = a.shape(i);
        const SegmentShape& t = b.shape(i);
        if (s.kind != t.kind || s.cx != t.cx || s.cy != t.cy || s.c2x != t.c2x || s.c2y != t.c2y ||
            s.semi_major != t.semi_major || s.ratio != t.ratio || s.rotation != t.rotation || s.sweep != t.sweep)
            return false;
    }
    return true;
}

}  // namespace

void PartGeometryBase::SetEmpty()
{
    data_ = PathData{};
    modified();
}

// Comparing the type codes keeps different classes over this base apart even when their vertices
// agree.
bool PartGeometryBase::IsEqual(IClone* other)
{
    auto* that = dynamic_cast<PartGeometryBase*>(other);
    return that && that->GeometryType() == GeometryType() && same_traits(*that) && same_path(data_, that->data_);
}

// Without vertices this returns a new Point that was never given coordinates, not null; ToPoint
// does the same.
IPointPtr PartGeometryBase::FromPoint()
{
    auto point = com::make<::Point>();
    if (!data_.vertices.empty())
        put_vertex(point, data_.vertices.front(), *this);
    return point;
}

IPointPtr PartGeometryBase::ToPoint()
{
    auto point = com::make<::Point>();
    if (!data_.vertices.empty())
        put_vertex(point, data_.vertices.back(), *this);
    return point;
}

void PartGeometryBase::QueryPoint(esriSegmentExtension extension, double distance, bool asRatio, IPoint* out)
{
    require(out, L"output point");
    // point_along also reports the direction, which is not needed here.
    double dx = 0.0, dy = 0.0;
    put_vertex(out, point_along({&data_}, extension, distance, asRatio, &dx, &dy), *this);
}

void PartGeometryBase::QueryTangent(esriSegmentExtension extension, double distance, bool asRatio, double length,
                                    ILine* out)
{
    require(out, L"output line");
    double dx = 0.0, dy = 0.0;
    const Vertex start = point_along({&data_}, extension, distance, asRatio, &dx, &dy);
    // Starting from a copy gives the end the Z and M of the start. With start (1,1), direction
    // (0.6,0.8) and length 10 the end is (7,9).
    Vertex end = start;
    end.x += dx * length;
    end.y += dy * length;
    auto& line = implementation_as<SegmentBase>(out, L"output line");
    // The output line takes over this geometry's traits as well as the new ends.
    line.copy_traits_from(*this);
    line.set(start, end, SegmentShape{});
}

ICurvePtr PartGeometryBase::GetSubcurve(double fromDistance, double toDistance, bool asRatio)
{
    auto path = com::make<::Path>();
    path->copy_traits_from(*this);
    for (PathData& piece : pieces_along({&data_}, fromDistance, toDistance, asRatio))
        path->set_data(std::move(piece));
    return ICurvePtr(path.get());
}

void PartGeometryBase::ReverseOrientation()
{
    data_.reverse();
    modified();
}

IPointPtr PartGeometryBase::Point(long index)
{
    if (index < 0 || index >= PointCount())
        raise(E_INVALIDARG, L"The point index is out of range.");
    auto point = com::make<::Point>();
    put_vertex(point, data_.vertices[index], *this);
    return point;
}

void PartGeometryBase::AddPoint(IPoint* point)
{
    data_.append_vertex(vertex_of(point));
    modified();
}

void PartGeometryBase::AddPointCollection(IPointCollection* points)
{
    require(points, L"point collection");
    // The vertices are collected before the first append, so a geometry can be added to itself.
    for (const Vertex& v : vertices_of(points))
        data_.append_vertex(v);
    modified();
}

IEnumVertexPtr PartGeometryBase::EnumVertices()
{
    return com::make<EnumVertex>(*this);
}

ISegmentPtr PartGeometryBase::Segment(long index)
{
    if (index < 0 || index >= SegmentCount())
        raise(E_INVALIDARG, L"The segment index is out of range.");
    // Segment i joins vertices i and i + 1; the check against SegmentCount therefore covers the
    // second vertex as well.
    return make_segment(data_.vertices[index], data_.vertices[index + 1], data_.shape(index), *this);
}

void PartGeometryBase::AddSegment(ISegment* segment)
{
    auto& added = implementation_as<SegmentBase>(segment, L"segment");
    data_.append_segment(added.from(), added.to(), added.shape());
    modified();
}

void PartGeometryBase::ReplaceSegments(long index, long goingAway, const std::vector<ISegmentPtr>& newSegments)
{
    // Raises before data_ is touched when the range is wrong, and modified() is then not reached.
    replace_segments(data_, index, goingAway, newSegments);
    modified();
}

void PartGeometryBase::SetRectangle(IEnvelope* envelope)
{
    data_ = rectangle_path(envelope);
    modified();
}

Bounds PartGeometryBase::bounds()
{
    Bounds result;
    data_.add_to(result);
    return result;
}

// Hands out the stored vertices for reading or writing, without calling modified(). An empty
// geometry causes no call.
void PartGeometryBase::visit_vertices(const std::function<void(std::span<Vertex>)>& visit)
{
    if (!data_.vertices.empty())
        visit(data_.vertices);
}

void PartGeometryBase::straighten()
{
    // Without curves there is nothing to do, and the geometry is not marked as modified.
    if (!data_.has_curves())
        return;
    data_.densify(0.0, default_deviation(bounds()));
    modified();
}

void PartGeometryBase::set_data(PathData data)
{
    data_ = std::move(data);
    modified();
}

// Returns copies. The platform's own geometries are read in whole runs; other implementations go
// through the interface point by point, which creates an object for each vertex.
std::vector<Vertex> vertices_of(IPointCollection* points)
{
    require(points, L"point collection");
    std::vector<Vertex> result;
    if (auto* ours = dynamic_cast<GeometryBase*>(points)) {
        ours->visit_vertices([&](std::span<Vertex> run) { result.insert(result.end(), run.begin(), run.end()); });
        return result;
    }
    const long count = points->PointCount();
    for (long i = 0; i < count; ++i)
        result.push_back(vertex_of(points->Point(i)));
    return result;
}

// Builds the new path aside and moves it in at the end, so a failure on the way leaves the old one
// intact. Take vertices A B C D, index 1, goingAway 1 and one new segment P to Q: A B is copied, B
// becomes P, Q is appended, and the rest resumes from Q, giving A P Q D.
void replace_segments(PathData& path, long index, long going_away, const std::vector<ISegmentPtr>& segments)
{
    const long count = static_cast<long>(path.segment_count());
    // An index equal to the segment count with nothing going away is allowed and appends.
    if (index < 0 || going_away < 0 || index + going_away > count || (count == 0 && index > 0))
        raise(E_INVALIDARG, L"The segments to replace are out of range.");
    PathData result;
    for (long i = 0; i < index; ++i)
        result.append_segment(path.vertices[i], path.vertices[i + 1], path.shape(i));
    // Removing from the front keeps the start vertex: taking the first segment from A B C D gives
    // A C D, and taking all three leaves A.
    if (result.vertices.empty() && !path.vertices.empty() && segments.empty())
        result.append_vertex(path.vertices[index]);
    for (const ISegmentPtr& segment : segments) {
        auto& added = implementation_as<SegmentBase>(segment, L"segment");
        // The new segment's start overrides the end before it, so the path stays connected even if
        // the two differ.
        if (!result.vertices.empty())
            result.vertices.back() = added.from();
        result.append_segment(added.from(), added.to(), added.shape());
    }
    const long resume = index + going_away;
    for (long i = resume; i < count; ++i) {
        // The first segment after the gap starts where the new part ended, not at its old start
        // vertex.
        const Vertex& from = i == resume && !result.vertices.empty() ? result.vertices.back() : path.vertices[i];
        result.append_segment(from, path.vertices[i + 1], path.shape(i));
    }
    path = std::move(result);
}

// Clockwise, as exterior rings are, with the first corner repeated to close it: (0,0) to (4,2)
// gives (4,2), (4,0), (0,0), (0,2), (4,2). An empty envelope gives a path without vertices.
PathData rectangle_path(IEnvelope* envelope)
{
    require(envelope, L"envelope");
    PathData path;
    if (envelope->IsEmpty())
        return path;
    const double xmin = envelope->XMin(), ymin = envelope->YMin(), xmax = envelope->XMax(), ymax = envelope->YMax();
    path.vertices = {{xmax, ymax}, {xmax, ymin}, {xmin, ymin}, {xmin, ymax}, {xmax, ymax}};
    return path;
}

}  // namespace geometry
