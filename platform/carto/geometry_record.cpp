/*
 * Writes geometries and spatial references as records and builds them again from such records.
 * Saving goes down from the shape to its parts, then to points or segments, with the Z and M flags
 * read once at the top and handed along; loading follows the same path and checks the input on the
 * way. Moving a shape also uses the records: it is saved, its coordinates are shifted by key name,
 * and the result is loaded as a new shape. A key added to the format therefore needs a place in
 * saving, loading and, if it holds coordinates, shift_coordinates.
 */
#include "platform/carto/geometry_record.h"

#include <cmath>
#include <functional>

#include "platform/com/com_error.h"
#include "platform/carto/new_geometry.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace carto {

namespace {

// Tells whether points carry a Z and an M. Saving and loading must use the same pair, since it
// alone decides how many numbers a point list has and what they mean.
struct Awareness {
    bool z = false;
    bool m = false;
};

Awareness awareness_of(IGeometry* geometry)
{
    Awareness a;
    // A geometry that does not offer the interface counts as having no Z, and likewise for M
    // below.
    if (IZAwarePtr z{geometry})
        a.z = z->ZAware();
    if (IMAwarePtr m{geometry})
        a.m = m->MAware();
    return a;
}

// The load functions call this on a freshly made geometry, before any coordinates go in.
void make_aware(IGeometry* geometry, Awareness a)
{
    if (IZAwarePtr z{geometry})
        z->put_ZAware(a.z);
    if (IMAwarePtr m{geometry})
        m->put_MAware(a.m);
}

// The order is X, Y, then Z and M if present. A point with M but no Z might be stored as 1, 2, 7,
// where the third number is the M, so the list cannot be read without the flags.
PersistNode save_point(IPoint* point, Awareness a)
{
    auto coords = PersistNode::list();
    coords.append(point->X());
    coords.append(point->Y());
    if (a.z)
        coords.append(point->Z());
    if (a.m)
        coords.append(point->M());
    return coords;
}

IPointPtr load_point(const PersistReader& coords, Awareness a)
{
    const auto values = coords.items();
    // Two numbers for a plain point, three with either Z or M, four with both. A longer list is
    // refused as well as a shorter one, because it would mean the flags and the data disagree.
    const std::size_t expected = 2 + (a.z ? 1 : 0) + (a.m ? 1 : 0);
    if (values.size() != expected)
        coords.fail(L"a point must hold " + std::to_wstring(expected) + L" coordinates");
    const double x = values[0].as_number();
    const double y = values[1].as_number();
    // Only X and Y have to be finite; Z and M are passed on as read.
    if (!std::isfinite(x) || !std::isfinite(y))
        coords.fail(L"a point's X and Y must be finite numbers");
    IPointPtr point(new_geometry(esriGeometryPoint));
    make_aware(point, a);
    point->PutCoords(x, y);
    // M sits at index 2 without a Z and at index 3 with one, so the index moves on only when a Z
    // was read.
    std::size_t next = 2;
    if (a.z)
        point->put_Z(values[next++].as_number());
    if (a.m)
        point->put_M(values[next].as_number());
    return point;
}

PersistNode save_segment(ISegment* segment, Awareness a)
{
    auto record = PersistNode::record();
    // The kind is found by asking for each curve interface in turn. A segment that offers none of
    // them is stored as a line, by its two ends alone.
    if (ICircularArcPtr arc{segment}) {
        record.set("kind", L"arc");
        record.set("from", save_point(arc->FromPoint(), a));
        record.set("to", save_point(arc->ToPoint(), a));
        // The centre is written without Z and M even in an aware shape. load_segment reads it with
        // empty flags to match, and would fail on the number count otherwise.
        record.set("center", save_point(arc->CenterPoint(), Awareness{}));
        record.set("ccw", arc->IsCounterClockwise());
    } else if (IEllipticArcPtr ellipse{segment}) {
        record.set("kind", L"ellipse");
        record.set("from", save_point(ellipse->FromPoint(), a));
        record.set("to", save_point(ellipse->ToPoint(), a));
        record.set("center", save_point(ellipse->CenterPoint(), Awareness{}));
        record.set("rotation", ellipse->Rotation());
        record.set("ratio", ellipse->MinorMajorRatio());
        record.set("ccw", ellipse->IsCounterClockwise());
    } else if (IBezierCurvePtr bezier{segment}) {
        record.set("kind", L"bezier");
        auto points = PersistNode::list();
        // The control points include both ends of the curve, so no separate "from" and "to" are
        // written.
        for (long i = 0; i < 4; ++i)
            points.append(save_point(bezier->ControlPoint(i), a));
        record.set("points", std::move(points));
    } else {
        record.set("kind", L"line");
        record.set("from", save_point(segment->FromPoint(), a));
        record.set("to", save_point(segment->ToPoint(), a));
    }
    return record;
}

ISegmentPtr load_segment(const PersistReader& record, Awareness a)
{
    const auto kind = record.text("kind");
    // The flags are passed for each point because centres are read without Z and M while the ends
    // follow the shape.
    auto point = [&](std::string_view key, Awareness with) { return load_point(record.at(key), with); };
    if (kind == L"line") {
        ILinePtr line(new_geometry(esriGeometryLine));
        make_aware(line, a);
        line->PutCoords(point("from", a), point("to", a));
        return ISegmentPtr(line);
    }
    if (kind == L"arc") {
        ICircularArcPtr arc(new_geometry(esriGeometryCircularArc));
        make_aware(arc, a);
        // A centre and two ends fit two arcs, one each way round, so the stored direction is
        // needed to pick the right one.
        arc->PutCoords(point("center", {}), point("from", a), point("to", a), record.flag("ccw"));
        return ISegmentPtr(arc);
    }
    if (kind == L"ellipse") {
        IEllipticArcPtr ellipse(new_geometry(esriGeometryEllipticArc));
        make_aware(ellipse, a);
        const double ratio = record.number("ratio");
        // Written as a negated test so that NaN is refused too, since each comparison with it is
        // false. A ratio of 1, a circle, is allowed.
        if (!(ratio > 0 && ratio <= 1))
            record.fail(L"\"ratio\" must lie above 0 and at most 1");
        ellipse->PutCoords(point("center", {}), point("from", a), point("to", a), record.number("rotation"), ratio,
                           record.flag("ccw"));
        return ISegmentPtr(ellipse);
    }
    if (kind == L"bezier") {
        const auto points = record.list("points");
        // Checked before the four points are read by index below.
        if (points.size() != 4)
            record.fail(L"a Bezier curve has 4 control points");
        IBezierCurvePtr bezier(new_geometry(esriGeometryBezier3Curve));
        make_aware(bezier, a);
        bezier->PutCoords(load_point(points[0], a), load_point(points[1], a), load_point(points[2], a),
                          load_point(points[3], a));
        return ISegmentPtr(bezier);
    }
    record.fail(L"\"kind\" must be line, arc, ellipse or bezier");
}

PersistNode save_part(IGeometry* part, Awareness a)
{
    auto record = PersistNode::record();
    com::ptr<ISegmentCollection> segments(part);
    // Stays true for a part with no segments or without a segment interface, which is then stored
    // as a list of points. The loop ends at the first segment that is not a line.
    bool straight = true;
    for (long i = 0; segments && i < segments->SegmentCount() && straight; ++i)
        straight = ILinePtr(segments->Segment(i)) != nullptr;
    // A single curve puts the whole part in the longer form. A ring of three lines and one arc is
    // stored as four segments, each with its own ends, while a ring of four lines is stored as its
    // points.
    if (straight) {
        auto points = PersistNode::list();
        IPointCollectionPtr vertices(part);
        for (long i = 0; vertices && i < vertices->PointCount(); ++i)
            points.append(save_point(vertices->Point(i), a));
        record.set("points", std::move(points));
    } else {
        auto list = PersistNode::list();
        // No null test is needed here: straight can only have become false inside the loop above,
        // which runs only with a segment collection.
        for (long i = 0; i < segments->SegmentCount(); ++i)
            list.append(save_segment(segments->Segment(i), a));
        record.set("segments", std::move(list));
    }
    return record;
}

IGeometryPtr load_part(const PersistReader& record, esriGeometryType type, Awareness a)
{
    IGeometryPtr part = new_geometry(type);
    make_aware(part, a);
    // The key itself tells the two forms apart; without "segments" the part must have "points".
    if (record.has("segments")) {
        com::ptr<ISegmentCollection> segments(part);
        for (const auto& segment : record.list("segments"))
            segments->AddSegment(load_segment(segment, a));
    } else {
        IPointCollectionPtr vertices(part);
        const auto points = record.list("points");
        // An empty list is accepted and gives an empty part, so empty parts survive saving and
        // loading. One point alone cannot form a path or ring.
        if (points.size() == 1)
            record.fail(L"a part needs 2 points or more");
        for (const auto& point : points)
            vertices->AddPoint(load_point(point, a));
    }
    return part;
}

}  // namespace

PersistNode save_geometry(IGeometry* geometry)
{
    // A null shape becomes a null node, which load_geometry turns back into a null pointer.
    if (!geometry)
        return {};
    const Awareness a = awareness_of(geometry);
    auto record = PersistNode::record();
    // Flags are written only when true, since loading takes a missing one as false. Each case
    // calls this after setting "type", and the envelope and bag cases do not use it.
    auto set_awareness = [&] {
        if (a.z)
            record.set("z", true);
        if (a.m)
            record.set("m", true);
    };
    switch (geometry->GeometryType()) {
    case esriGeometryPoint: {
        record.set("type", L"point");
        set_awareness();
        // An empty point keeps its type and flags but has no "coords", and loading takes the
        // missing key as the sign of an empty point.
        if (!geometry->IsEmpty())
            record.set("coords", save_point(IPointPtr(geometry), a));
        return record;
    }
    case esriGeometryEnvelope: {
        record.set("type", L"envelope");
        // An empty envelope is stored without "bounds", so it is not mistaken for a box at the
        // origin.
        if (!geometry->IsEmpty()) {
            IEnvelopePtr envelope(geometry);
            double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
            envelope->QueryCoords(&xmin, &ymin, &xmax, &ymax);
            auto bounds = PersistNode::list();
            for (const double v : {xmin, ymin, xmax, ymax})
                bounds.append(v);
            record.set("bounds", std::move(bounds));
        }
        return record;
    }
    case esriGeometryMultipoint: {
        record.set("type", L"multipoint");
        set_awareness();
        auto points = PersistNode::list();
        IPointCollectionPtr vertices(geometry);
        for (long i = 0; i < vertices->PointCount(); ++i)
            points.append(save_point(vertices->Point(i), a));
        record.set("points", std::move(points));
        return record;
    }
    case esriGeometryPolyline:
    case esriGeometryPolygon: {
        const bool polygon = geometry->GeometryType() == esriGeometryPolygon;
        record.set("type", polygon ? L"polygon" : L"polyline");
        set_awareness();
        auto parts = PersistNode::list();
        IGeometryCollectionPtr collection(geometry);
        for (long i = 0; i < collection->GeometryCount(); ++i)
            parts.append(save_part(collection->Geometry(i), a));
        // The key differs by type, and load_geometry picks it by the same rule; it also decides
        // whether parts are built as rings or paths.
        record.set(polygon ? "rings" : "paths", std::move(parts));
        return record;
    }
    case esriGeometryBag: {
        record.set("type", L"bag");
        auto members = PersistNode::list();
        IGeometryCollectionPtr collection(geometry);
        // Each member is a full record with its own type and flags, so a bag can mix shapes with
        // and without Z, or hold further bags.
        for (long i = 0; i < collection->GeometryCount(); ++i)
            members.append(save_geometry(collection->Geometry(i)));
        record.set("members", std::move(members));
        return record;
    }
    default:
        // Other types raise an error instead of being dropped, so a caller learns that the shape
        // was not stored.
        _com_issue_errorex(E_INVALIDARG,
                           L"A shape of type " + std::to_wstring(geometry->GeometryType()) +
                               L" cannot be stored in a map document.");
    }
}

IGeometryPtr load_geometry(const PersistReader& record)
{
    if (record.node().is_null())
        return nullptr;
    const auto type = record.text("type");
    const Awareness a{record.flag_or("z", false), record.flag_or("m", false)};
    if (type == L"point") {
        if (!record.has("coords")) {
            // The flags are restored even though there are no coordinates, so the empty point is
            // still aware of Z or M as before.
            IGeometryPtr empty = new_geometry(esriGeometryPoint);
            make_aware(empty, a);
            return empty;
        }
        return IGeometryPtr(load_point(record.at("coords"), a));
    }
    if (type == L"envelope") {
        IEnvelopePtr envelope(new_geometry(esriGeometryEnvelope));
        if (record.has("bounds")) {
            const auto bounds = record.numbers("bounds");
            // The count is checked before the values are read by position.
            if (bounds.size() != 4)
                record.fail(L"\"bounds\" must hold xmin, ymin, xmax and ymax");
            for (const double v : bounds) {
                if (!std::isfinite(v))
                    record.fail(L"\"bounds\" must hold finite numbers");
            }
            envelope->PutCoords(bounds[0], bounds[1], bounds[2], bounds[3]);
        }
        return IGeometryPtr(envelope);
    }
    if (type == L"multipoint") {
        IGeometryPtr multipoint = new_geometry(esriGeometryMultipoint);
        make_aware(multipoint, a);
        IPointCollectionPtr vertices(multipoint);
        for (const auto& point : record.list("points"))
            vertices->AddPoint(load_point(point, a));
        return multipoint;
    }
    if (type == L"polyline" || type == L"polygon") {
        const bool polygon = type == L"polygon";
        IGeometryPtr shape = new_geometry(polygon ? esriGeometryPolygon : esriGeometryPolyline);
        // The shape gets the same flags as the parts added to it below, which load_part sets for
        // each part.
        make_aware(shape, a);
        IGeometryCollectionPtr collection(shape);
        for (const auto& part : record.list(polygon ? "rings" : "paths"))
            collection->AddGeometry(load_part(part, polygon ? esriGeometryRing : esriGeometryPath, a));
        return shape;
    }
    if (type == L"bag") {
        IGeometryPtr bag = new_geometry(esriGeometryBag);
        IGeometryCollectionPtr collection(bag);
        for (const auto& member : record.list("members")) {
            auto geometry = load_geometry(member);
            // save_geometry writes a null shape as a null node, but inside a bag such a node is an
            // error.
            if (!geometry)
                member.fail(L"a bag member must be a shape");
            collection->AddGeometry(geometry);
        }
        return bag;
    }
    record.fail(L"\"type\" must be point, multipoint, polyline, polygon, envelope or bag");
}

// A missing key and a stored null both give a null pointer, so the caller need not tell them
// apart.
IGeometryPtr load_geometry_member(const PersistReader& parent, std::string_view key)
{
    if (!parent.has(key))
        return nullptr;
    return load_geometry(parent.child(key));
}

PersistNode save_spatial_reference(ISpatialReference* reference)
{
    if (!reference)
        return {};
    auto record = PersistNode::record();
    // An unknown coordinate system has no text to export, so only a marker is stored and a new one
    // is created on loading.
    if (IUnknownCoordinateSystemPtr(reference)) {
        record.set("unknown", true);
    } else {
        IESRISpatialReferencePtr esri(reference);
        if (!esri)
            _com_issue_errorex(E_INVALIDARG, L"The spatial reference cannot be written as WKT.");
        record.set("wkt", esri->exportToESRISpatialReference());
    }
    // The precision is kept apart from the coordinate system text and written only when set; a
    // record without it leaves the loaded reference as created.
    if (reference->HasXYPrecision()) {
        double x = 0, y = 0, units = 0;
        reference->GetFalseOriginAndUnits(&x, &y, &units);
        auto precision = PersistNode::list();
        for (const double v : {x, y, units})
            precision.append(v);
        record.set("xy_precision", std::move(precision));
    }
    return record;
}

ISpatialReferencePtr load_spatial_reference(const PersistReader& record)
{
    if (record.node().is_null())
        return nullptr;
    ISpatialReferencePtr reference;
    if (record.flag_or("unknown", false)) {
        reference = create_unknown_coordinate_system();
    } else {
        try {
            reference = create_spatial_reference_environment()->CreateESRISpatialReference(record.text("wkt"));
        } catch (const _com_error& error) {
            // A COM error from the library is reported as a failure of this record, with the
            // library's description kept in the message.
            record.fail(L"the coordinate system cannot be read: " + error.Description());
        }
    }
    if (record.has("xy_precision")) {
        const auto precision = record.numbers("xy_precision");
        // The length is tested first, so index 2 exists when the units are read. The negated
        // comparison refuses NaN units along with zero and negative ones.
        if (precision.size() != 3 || !(precision[2] > 0))
            record.fail(L"\"xy_precision\" must hold the false origin and the units");
        try {
            reference->SetFalseOriginAndUnits(precision[0], precision[1], precision[2]);
        } catch (const _com_error& error) {
            record.fail(L"the XY precision cannot be set: " + error.Description());
        }
    }
    return reference;
}

ISpatialReferencePtr load_spatial_reference_member(const PersistReader& parent, std::string_view key)
{
    if (!parent.has(key))
        return nullptr;
    return load_spatial_reference(parent.child(key));
}

namespace {

// Shifts the X and Y of every coordinate list (points, centres, bounds) in
// a geometry record.
void shift_coordinates(PersistNode& node, double dx, double dy)
{
    // Only records are rebuilt; another kind of node is left as it is. Members are copied in their
    // old order and the finished copy then replaces the node.
    if (node.kind() == PersistNode::Kind::record) {
        PersistNode copy = PersistNode::record();
        for (std::size_t i = 0; i < node.keys().size(); ++i) {
            PersistNode member = node.items()[i];
            const auto& key = node.keys()[i];
            if (key == "coords" || key == "from" || key == "to" || key == "center") {
                auto shifted = PersistNode::list();
                for (std::size_t k = 0; k < member.items().size(); ++k) {
                    const double v = member.items()[k].number();
                    // Only the first two numbers move, so Z and M keep their values. Shifting 1,
                    // 2, 9 by 10 and 20 gives 11, 22, 9.
                    shifted.append(k == 0 ? v + dx : k == 1 ? v + dy : v);
                }
                member = std::move(shifted);
            } else if (key == "bounds") {
                auto shifted = PersistNode::list();
                // Even positions are X and odd ones Y. The bounds 0, 0, 4, 3 shifted by 10 and 20
                // become 10, 20, 14, 23.
                for (std::size_t k = 0; k < member.items().size(); ++k)
                    shifted.append(member.items()[k].number() + (k % 2 == 0 ? dx : dy));
                member = std::move(shifted);
            } else if (key == "points" || key == "segments" || key == "paths" || key == "rings" || key == "members") {
                auto shifted = PersistNode::list();
                for (auto item : member.items()) {
                    // The items of "points" are plain coordinate lists with no keys, so they are
                    // shifted here. The recursive call would pass over a list unchanged.
                    if (key == "points" && item.kind() == PersistNode::Kind::list) {
                        auto point = PersistNode::list();
                        for (std::size_t k = 0; k < item.items().size(); ++k) {
                            const double v = item.items()[k].number();
                            point.append(k == 0 ? v + dx : k == 1 ? v + dy : v);
                        }
                        item = std::move(point);
                    } else {
                        // Parts, segments and bag members are records, so the call goes down
                        // through them, for instance from a bag to a polygon, its rings and their
                        // segments.
                        shift_coordinates(item, dx, dy);
                    }
                    shifted.append(std::move(item));
                }
                member = std::move(shifted);
            }
            // Members such as the type, flags, direction, rotation and ratio go over unchanged, as
            // a plain shift does not affect them.
            copy.set(key, std::move(member));
        }
        node = std::move(copy);
    }
}

}  // namespace

IGeometryPtr moved_geometry(IGeometry* geometry, double dx, double dy)
{
    if (!geometry)
        return nullptr;
    // The original is only read, and the caller gets a new shape. A type that save_geometry
    // refuses cannot be moved either and raises the same error.
    auto record = save_geometry(geometry);
    shift_coordinates(record, dx, dy);
    // Loading repeats its checks on the shifted values, so a point whose X or Y is no longer
    // finite makes the move fail.
    auto moved = load_geometry(PersistReader(record));
    // The record does not carry the spatial reference, so without this line a moved shape would
    // lose it.
    moved->put_SpatialReference(geometry->SpatialReference());
    return moved;
}

}  // namespace carto
