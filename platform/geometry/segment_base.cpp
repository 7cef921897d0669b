/*
 * Gives the segment classes their common behaviour, built on two end vertices and a shape.
 * Questions about a place along the segment go through a temporary one-segment path or through the
 * functions of segment_math. Points, tangent lines and pieces handed out take their traits from
 * this segment, by way of put_vertex, make_segment or copy_traits_from. SetEmpty,
 * ReverseOrientation and set report the change through modified().
 */
#include "platform/geometry/segment_base.h"

#include <cmath>

#include "platform/geometry/bezier_curve.h"
#include "platform/geometry/circular_arc.h"
#include "platform/geometry/elliptic_arc.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/line.h"
#include "platform/geometry/point.h"
#include "platform/geometry/segment_math.h"

namespace geometry {

namespace {

PathData as_path(const Vertex& from, const Vertex& to, const SegmentShape& shape)
{
    PathData path;
    path.append_segment(from, to, shape);
    // A path left with a single vertex gets the end vertex as well, so that it still has two ends.
    if (path.vertices.size() == 1)
        path.append_vertex(to);
    return path;
}

}  // namespace

bool SegmentBase::IsEmpty()
{
    // One empty end is enough to make the whole segment empty.
    return from_.is_empty() || to_.is_empty();
}

void SegmentBase::SetEmpty()
{
    from_ = to_ = Vertex{};
    shape_ = SegmentShape{};
    modified();
}

double SegmentBase::Length()
{
    return IsEmpty() ? 0.0 : segment_length(from_, to_, shape_);
}

IPointPtr SegmentBase::FromPoint()
{
    auto point = com::make<::Point>();
    put_vertex(point, from_, *this);
    return point;
}

IPointPtr SegmentBase::ToPoint()
{
    auto point = com::make<::Point>();
    put_vertex(point, to_, *this);
    return point;
}

bool SegmentBase::IsClosed()
{
    return !IsEmpty() && from_.same_xy(to_);
}

void SegmentBase::QueryPoint(esriSegmentExtension extension, double distance, bool asRatio, IPoint* out)
{
    require(out, L"output point");
    const PathData path = as_path(from_, to_, shape_);
    // A ratio is turned into a distance first: 0.25 on a path of length 8 becomes 2.
    if (asRatio)
        distance *= path.length();
    // The two bits of the extension are passed on separately, so each end can be extended or not
    // on its own.
    const Vertex v = path.point_at(distance, extension & esriExtendTangentAtFrom, extension & esriExtendTangentAtTo);
    put_vertex(out, v, *this);
}

void SegmentBase::QueryTangent(esriSegmentExtension extension, double distance, bool asRatio, double length, ILine* out)
{
    require(out, L"output line");
    const PathData path = as_path(from_, to_, shape_);
    if (asRatio)
        distance *= path.length();
    double dx = 0.0, dy = 0.0;
    const Vertex start =
        path.point_at(distance, extension & esriExtendTangentAtFrom, extension & esriExtendTangentAtTo, &dx, &dy);
    // The end starts as a copy of the start, so it keeps that vertex's Z and M; only X and Y move
    // along the tangent.
    Vertex end = start;
    end.x += dx * length;
    end.y += dy * length;
    auto& line = implementation_as<SegmentBase>(out, L"output line");
    line.copy_traits_from(*this);
    line.set(start, end, SegmentShape{});
}

ICurvePtr SegmentBase::GetSubcurve(double fromDistance, double toDistance, bool asRatio)
{
    // Distances are brought to ratios and then back to lengths, so both kinds of input share one
    // path: 2 and 6 on a length of 8 become 0.25 and 0.75, then 2 and 6 again. On a segment of
    // length zero both end as 0.
    const double length = Length();
    if (!asRatio && length > 0.0) {
        fromDistance /= length;
        toDistance /= length;
    }
    // Taking the smaller one first makes the piece run in the direction of the segment, even when
    // the caller gives the distances the other way round.
    const double d0 = std::min(fromDistance, toDistance) * length;
    const double d1 = std::max(fromDistance, toDistance) * length;
    const double u0 = segment_parameter_at(from_, to_, shape_, d0);
    const double u1 = segment_parameter_at(from_, to_, shape_, d1);
    Vertex a, b;
    SegmentShape s;
    segment_piece(from_, to_, shape_, u0, u1, &a, &b, &s);
    ISegmentPtr piece = make_segment(a, b, s, *this);
    return piece;
}

void SegmentBase::ReverseOrientation()
{
    // The shape has to be reversed together with the ends, since its sweep or its handles are read
    // relative to the from-point.
    std::swap(from_, to_);
    shape_ = reversed_shape(shape_);
    modified();
}

bool SegmentBase::IsEqual(IClone* other)
{
    // A null argument, or an object that is no segment, gives a null cast and so compares as not
    // equal.
    auto* that = dynamic_cast<SegmentBase*>(other);
    if (!that || that->GeometryType() != GeometryType())
        return false;
    // NaN differs from itself, so without this test two segments whose vertices hold NaN in the
    // same coordinate would never be equal.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    auto same_vertex = [&](const Vertex& a, const Vertex& b) {
        return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.m, b.m);
    };
    const SegmentShape& a = shape_;
    const SegmentShape& b = that->shape_;
    return same_traits(*that) && same_vertex(from_, that->from_) && same_vertex(to_, that->to_) && a.kind == b.kind &&
        a.cx == b.cx && a.cy == b.cy && a.c2x == b.c2x && a.c2y == b.c2y && a.semi_major == b.semi_major &&
        a.ratio == b.ratio && a.rotation == b.rotation && a.sweep == b.sweep;
}

Bounds SegmentBase::bounds()
{
    Bounds result;
    if (!IsEmpty())
        as_path(from_, to_, shape_).add_to(result);
    return result;
}

void SegmentBase::visit_vertices(const std::function<void(std::span<Vertex>)>& visit)
{
    if (IsEmpty())
        return;
    // The visitor works on a copy of both ends, written back only after it returns; if it throws,
    // the segment keeps its old vertices.
    Vertex ends[2] = {from_, to_};
    visit(ends);
    from_ = ends[0];
    to_ = ends[1];
}

void SegmentBase::straighten()
{
    // visit_vertices hands out only the two ends, so the centre or the handles of a curve would
    // stay behind when the coordinates change.
    if (shape_.is_curve())
        raise(E_NOTIMPL,
              L"A curved segment cannot change its coordinate system on its own; add it to a polyline first.");
}

void SegmentBase::set(const Vertex& from, const Vertex& to, const SegmentShape& shape)
{
    from_ = from;
    to_ = to;
    shape_ = shape;
    modified();
}

GeosGeometryPtr SegmentBase::make_geos()
{
    // An empty segment becomes an empty line string, because it has no coordinates to build a path
    // from.
    if (IsEmpty())
        return checked(GEOSGeom_createEmptyLineString_r(geos_context()), "Segment");
    const PathData path = as_path(from_, to_, shape_);
    return geos_line(path.straightened(default_deviation(bounds())));
}

ISegmentPtr make_segment(const Vertex& from, const Vertex& to, const SegmentShape& shape, GeometryBase& traits)
{
    com::ptr<SegmentBase> segment;
    // The class must match the kind of shape, since set() stores the shape without checking it.
    switch (shape.kind) {
    case SegmentKind::line: segment = com::make<::Line>(); break;
    case SegmentKind::circular_arc: segment = com::make<::CircularArc>(); break;
    case SegmentKind::elliptic_arc: segment = com::make<::EllipticArc>(); break;
    case SegmentKind::bezier: segment = com::make<::BezierCurve>(); break;
    }
    segment->copy_traits_from(traits);
    segment->set(from, to, shape);
    return ISegmentPtr(segment.get());
}

void put_vertex(IPoint* point, const Vertex& v, GeometryBase& traits)
{
    require(point, L"point");
    // Traits and vertex are set through the Point class itself, not through the IPoint interface.
    auto& target = implementation_as<::Point>(point, L"point");
    target.copy_traits_from(traits);
    target.set_vertex(v);
}

Vertex vertex_of(IPoint* point)
{
    require(point, L"point");
    // Our own point gives its vertex whole; another implementation is read coordinate by
    // coordinate, and if it is empty the result stays a default Vertex.
    if (auto* ours = dynamic_cast<::Point*>(point))
        return ours->vertex();
    Vertex v;
    if (!point->IsEmpty()) {
        v.x = point->X();
        v.y = point->Y();
        v.z = point->Z();
        v.m = point->M();
    }
    return v;
}

}  // namespace geometry
