/*
 * Presents a list of part objects as one curve with one running index for points and for segments.
 * Questions about distances collect the parts' data with part_list() and walk along them as a
 * whole. Changes reach a part through mutable_data() or set_data(), which also mark the part
 * itself as modified, and version() adds up the parts' versions. Parts created here come from
 * make_part() and take their spatial traits from the polycurve, so those traits must be in place
 * before parts are added.
 */
#include "platform/geometry/polycurve_base.h"

#include <algorithm>

#include "platform/geometry/curve_walk.h"
#include "platform/geometry/enum_vertex.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/iline.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polyline.h"
#include "platform/geometry/segment_base.h"

namespace geometry {

// Each part is cloned, so that changing the copy's vertices leaves the other polycurve alone.
PolycurveBase::PolycurveBase(const PolycurveBase& other)
    : IUnknown(), GeometryBase(other), RelationalOperatorBase(other), TopologicalOperatorBase(other)
{
    parts_.reserve(other.parts_.size());
    for (const auto& part : other.parts_) {
        IClonePtr copy = part->Clone();
        parts_.push_back(com::ptr<PartGeometryBase>(&implementation_as<PartGeometryBase>(copy, L"part")));
    }
}

// Parts without vertices do not count, so a polycurve can have parts and still be empty.
bool PolycurveBase::IsEmpty()
{
    for (const auto& part : parts_)
        if (!part->data().vertices.empty())
            return false;
    return true;
}

void PolycurveBase::SetEmpty()
{
    parts_.clear();
    modified();
}

// Parts are compared pairwise in their stored order, so the same parts in another order are not
// equal. A null or foreign object is simply unequal.
bool PolycurveBase::IsEqual(IClone* other)
{
    auto* that = dynamic_cast<PolycurveBase*>(other);
    if (!that || that->GeometryType() != GeometryType() || !same_traits(*that) || that->parts_.size() != parts_.size())
        return false;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (!parts_[i]->IsEqual(that->parts_[i]))
            return false;
    return true;
}

// The pointers lead into the part objects and hold only while those parts stay in the list.
std::vector<const PathData*> PolycurveBase::part_list() const
{
    std::vector<const PathData*> list;
    list.reserve(parts_.size());
    for (const auto& part : parts_)
        list.push_back(&part->data());
    return list;
}

// Parts without vertices are left out, and part_index tells which part each result came from: with
// part 1 of three empty, it receives 0 and 2. If any part is curved, all results point into
// `storage`, which must then outlive them and not grow; otherwise they point at the parts
// themselves.
std::vector<const PathData*> PolycurveBase::straight_parts(std::vector<PathData>& storage,
                                                           std::vector<std::size_t>* part_index)
{
    std::vector<const PathData*> parts;
    parts.reserve(parts_.size());
    const bool curved = has_curves();
    // One deviation from the whole bounds serves every part, so small parts are not straightened
    // more finely than large ones.
    const double deviation = curved ? default_deviation(bounds()) : 0.0;
    // Reserved up front so that the pointers into storage stay valid.
    storage.reserve(storage.size() + parts_.size());
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const PathData& data = part(i);
        if (data.vertices.empty())
            continue;
        if (curved) {
            storage.push_back(data.straightened(deviation));
            parts.push_back(&storage.back());
        } else {
            parts.push_back(&data);
        }
        if (part_index)
            part_index->push_back(i);
    }
    return parts;
}

double PolycurveBase::Length()
{
    return total_length(part_list());
}

// Leading parts without vertices are passed over. With no vertex anywhere, the new point is
// returned as it was made.
IPointPtr PolycurveBase::FromPoint()
{
    auto point = com::make<::Point>();
    for (const auto& part : parts_)
        if (!part->data().vertices.empty()) {
            put_vertex(point, part->data().vertices.front(), *this);
            break;
        }
    return point;
}

IPointPtr PolycurveBase::ToPoint()
{
    auto point = com::make<::Point>();
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        if (!(*it)->data().vertices.empty()) {
            put_vertex(point, (*it)->data().vertices.back(), *this);
            break;
        }
    return point;
}

// Every part must be closed. A part with fewer than two vertices is not, so one such part makes
// the answer false.
bool PolycurveBase::IsClosed()
{
    if (parts_.empty())
        return false;
    for (const auto& part : parts_)
        if (!part->data().is_closed())
            return false;
    return true;
}

void PolycurveBase::QueryPoint(esriSegmentExtension extension, double distance, bool asRatio, IPoint* out)
{
    require(out, L"output point");
    double dx = 0.0, dy = 0.0;
    put_vertex(out, point_along(part_list(), extension, distance, asRatio, &dx, &dy), *this);
}

void PolycurveBase::QueryTangent(esriSegmentExtension extension, double distance, bool asRatio, double length,
                                 ILine* out)
{
    require(out, L"output line");
    double dx = 0.0, dy = 0.0;
    const Vertex start = point_along(part_list(), extension, distance, asRatio, &dx, &dy);
    Vertex end = start;
    // The direction has unit length, so the factor is the line's length: from (3, 0) with
    // direction (0, 1) and a length of 2, it ends at (3, 2). The end keeps the Z and M of the
    // start.
    end.x += dx * length;
    end.y += dy * length;
    auto& line = implementation_as<SegmentBase>(out, L"output line");
    line.copy_traits_from(*this);
    line.set(start, end, SegmentShape{});
}

// The result is a polyline even when taken from a polygon, and has a part for each piece found.
// Traits are copied first because set_parts() passes them on to the new parts.
ICurvePtr PolycurveBase::GetSubcurve(double fromDistance, double toDistance, bool asRatio)
{
    auto polyline = com::make<::Polyline>();
    polyline->copy_traits_from(*this);
    polyline->set_parts(pieces_along(part_list(), fromDistance, toDistance, asRatio));
    return ICurvePtr(polyline.get());
}

void PolycurveBase::ReverseOrientation()
{
    // The from-point and to-point swap: parts run backwards in reverse order,
    // except for polygons, whose rings keep their order.
    for (auto& part : parts_)
        part->mutable_data().reverse();
    if (GeometryType() == esriGeometryPolyline)
        std::reverse(parts_.begin(), parts_.end());
    modified();
}

void PolycurveBase::Smooth(double /*maxAllowableOffset*/)
{
    // Every vertex is kept: the curves pass through all of them.
    for (auto& part : parts_)
        part->mutable_data().smooth();
    modified();
}

void PolycurveBase::Densify(double maxSegmentLength, double maxDeviation)
{
    // A deviation of zero or less asks for the default. It is worked out before the loop, from
    // bounds that no part has yet changed.
    const double deviation = maxDeviation > 0.0 ? maxDeviation : default_deviation(bounds());
    for (auto& part : parts_)
        if (part->data().has_curves() || maxSegmentLength > 0.0)
            part->mutable_data().densify(maxSegmentLength, deviation);
    modified();
}

IGeometryPtr PolycurveBase::Geometry(long index)
{
    if (index < 0 || index >= GeometryCount())
        raise(E_INVALIDARG, L"The part index is out of range.");
    // The polycurve's traits may have changed since the part was added, so they are passed on
    // again before it is handed out. The caller gets the part itself, not a copy, and edits to it
    // change this polycurve.
    parts_[index]->copy_traits_from(*this);
    return IGeometryPtr(parts_[index].get());
}

// The vertices are copied into a new part, so later edits to the given path or ring do not reach
// this polycurve. A single segment becomes a part of two vertices.
void PolycurveBase::AddGeometry(IGeometry* part)
{
    require(part, L"part");
    GeometryBase* implementation = implementation_if_ours(part);
    if (PartGeometryBase* path = implementation ? implementation->as_part() : nullptr) {
        add_part(path->data());
        return;
    }
    if (auto* segment = dynamic_cast<SegmentBase*>(part)) {
        PathData data;
        data.append_segment(segment->from(), segment->to(), segment->shape());
        add_part(std::move(data));
        return;
    }
    raise(E_INVALIDARG, L"Only paths, rings and segments can be parts of a polyline or polygon.");
}

long PolycurveBase::PointCount()
{
    long count = 0;
    for (const auto& part : parts_)
        count += static_cast<long>(part->data().vertices.size());
    return count;
}

// The index is reduced by each part's size until it falls inside one: with parts of 5 and 4
// vertices, index 6 becomes 1 in the second part.
IPointPtr PolycurveBase::Point(long index)
{
    if (index >= 0)
        for (const auto& part : parts_) {
            const auto size = static_cast<long>(part->data().vertices.size());
            if (index < size) {
                auto point = com::make<::Point>();
                put_vertex(point, part->data().vertices[index], *this);
                return point;
            }
            index -= size;
        }
    raise(E_INVALIDARG, L"The point index is out of range.");
}

// Here an existing last part is continued wherever the next vertex lies. A false answer makes
// last_part_for() and AddSegment() begin a new part.
bool PolycurveBase::continues_last_part(const Vertex& /*next*/)
{
    return !parts_.empty();
}

// Must be asked again for each vertex, since the answer can change as the part grows. The returned
// data has already been marked as modified.
PathData& PolycurveBase::last_part_for(const Vertex& next)
{
    if (!continues_last_part(next)) {
        parts_.push_back(make_part());
        parts_.back()->copy_traits_from(*this);
    }
    return parts_.back()->mutable_data();
}

void PolycurveBase::AddPoint(IPoint* point)
{
    const Vertex v = vertex_of(point);
    last_part_for(v).append_vertex(v);
    modified();
}

void PolycurveBase::AddPointCollection(IPointCollection* points)
{
    require(points, L"point collection");
    // The vertices are gathered in a list of their own before the first is appended, so a
    // collection added to itself does not grow while it is read.
    for (const Vertex& v : vertices_of(points))
        last_part_for(v).append_vertex(v);
    modified();
}

IEnumVertexPtr PolycurveBase::EnumVertices()
{
    return com::make<EnumVertex>(*this);
}

long PolycurveBase::SegmentCount()
{
    long count = 0;
    for (const auto& part : parts_)
        count += static_cast<long>(part->data().segment_count());
    return count;
}

ISegmentPtr PolycurveBase::Segment(long index)
{
    if (index >= 0)
        for (const auto& part : parts_) {
            const PathData& data = part->data();
            const auto size = static_cast<long>(data.segment_count());
            // An index below the segment count guarantees that vertex index + 1 exists.
            if (index < size)
                return make_segment(data.vertices[index], data.vertices[index + 1], data.shape(index), *this);
            index -= size;
        }
    raise(E_INVALIDARG, L"The segment index is out of range.");
}

void PolycurveBase::AddSegment(ISegment* segment)
{
    auto& added = implementation_as<SegmentBase>(segment, L"segment");
    // The segment must start where the last part ends, in x and y. Otherwise it begins a new part,
    // because append_segment() would bridge the gap with a straight segment: after an end at (5,
    // 0), a segment from (6, 0) stands alone.
    const bool connected = !parts_.empty() && !parts_.back()->data().vertices.empty() &&
        parts_.back()->data().vertices.back().same_xy(added.from());
    if (!connected || !continues_last_part(added.from())) {
        parts_.push_back(make_part());
        parts_.back()->copy_traits_from(*this);
    }
    parts_.back()->mutable_data().append_segment(added.from(), added.to(), added.shape());
    modified();
}

void PolycurveBase::ReplaceSegments(long index, long goingAway, const std::vector<ISegmentPtr>& newSegments)
{
    if (index >= 0)
        for (auto& part : parts_) {
            const auto size = static_cast<long>(part->data().segment_count());
            // The position just after a part's last segment is accepted only for pure insertion.
            // With parts of 3 and 2 segments, index 3 with nothing going away appends to the first
            // part, while index 3 with one going away means segment 0 of the second.
            if (index < size || (index == size && goingAway == 0)) {
                replace_segments(part->mutable_data(), index, goingAway, newSegments);
                modified();
                return;
            }
            index -= size;
        }
    raise(E_INVALIDARG, L"The segments to replace are out of range.");
}

void PolycurveBase::SetRectangle(IEnvelope* envelope)
{
    // The envelope is read before the parts are cleared, so a failure there leaves the old parts
    // in place. An empty rectangle leaves no parts.
    PathData rectangle = rectangle_path(envelope);
    parts_.clear();
    if (!rectangle.vertices.empty())
        add_part(std::move(rectangle));
    modified();
}

Bounds PolycurveBase::bounds()
{
    Bounds result;
    for (const auto& part : parts_)
        part->data().add_to(result);
    return result;
}

void PolycurveBase::visit_vertices(const std::function<void(std::span<Vertex>)>& visit)
{
    for (auto& part : parts_)
        part->visit_vertices(visit);
}

void PolycurveBase::straighten()
{
    if (!has_curves())
        return;
    // The deviation is fixed before any part is changed and is shared by all of them.
    const double deviation = default_deviation(bounds());
    for (auto& part : parts_)
        if (part->data().has_curves())
            part->mutable_data().densify(0.0, deviation);
    modified();
}

bool PolycurveBase::has_curves()
{
    for (const auto& part : parts_)
        if (part->data().has_curves())
            return true;
    return false;
}

// Parts handed out by Geometry() can be edited without a call to modified() on the polycurve.
// Adding their versions lets such an edit show here.
std::uint64_t PolycurveBase::version()
{
    std::uint64_t total = GeometryBase::version();
    for (const auto& part : parts_)
        total += part->version();
    return total;
}

void PolycurveBase::assign_contents(GeometryBase& source)
{
    auto& polycurve = implementation_as<PolycurveBase>(&source, L"source geometry");
    // The cast accepts polylines and polygons alike, so the type is compared too before anything
    // is changed.
    if (polycurve.GeometryType() != GeometryType())
        raise_wrong_class(L"source geometry");
    copy_traits_from(polycurve);
    // All part data is copied before set_parts() clears the list, so assigning a polycurve to
    // itself keeps its parts.
    std::vector<PathData> parts;
    for (const auto& part : polycurve.parts_)
        parts.push_back(part->data());
    set_parts(std::move(parts));
}

void PolycurveBase::set_parts(std::vector<PathData> parts)
{
    parts_.clear();
    parts_.reserve(parts.size());
    for (PathData& part : parts)
        add_part(std::move(part));
    // Needed for an empty list, for which add_part() never runs.
    modified();
}

// Takes the data by value, so callers can move a path in or have it copied. The part is complete
// before it enters the list.
void PolycurveBase::add_part(PathData part)
{
    com::ptr<PartGeometryBase> object = make_part();
    object->copy_traits_from(*this);
    object->set_data(std::move(part));
    parts_.push_back(std::move(object));
    modified();
}

}  // namespace geometry
