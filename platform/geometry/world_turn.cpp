#include "platform/geometry/world_turn.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_area.h"
#include "platform/geometry/world_seam.h"

namespace {

using geometry::PathData;
using geometry::Vertex;

constexpr double turn = 360.0;
// Edges the cut makes longer than this, in degrees, are cut into pieces.
constexpr double longest_edge = 1.0;
// Turns a path may wind round the world either way (a track going round it
// a few times); coordinates beyond them are damaged, and are left out.
constexpr long farthest_turn = 8;

// The part's finite vertices, each longitude within half a turn of the one
// before it.
PathData continuous(const PathData& part)
{
    PathData out;
    out.vertices.reserve(part.vertices.size() + 4);
    for (Vertex v : part.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            continue;
        if (!out.vertices.empty())
            v.x += turn * std::round((out.vertices.back().x - v.x) / turn);
        out.vertices.push_back(v);
    }
    return out;
}

// A continuous ring that ends a turn from where it began went round a pole:
// closed through the pole on the side of its latitudes, where land round a
// pole lies (Antarctica's coast closes through the south pole).
void close_round_pole(PathData& ring)
{
    auto& vertices = ring.vertices;
    if (vertices.size() < 3 || std::abs(vertices.back().x - vertices.front().x) < turn / 2)
        return;
    double latitudes = 0.0;
    for (const Vertex& v : vertices)
        latitudes += v.y;
    const double pole = latitudes < 0.0 ? -90.0 : 90.0;
    const Vertex first = vertices.front();
    Vertex corner = vertices.back();
    corner.y = pole;
    vertices.push_back(corner);
    corner.x = first.x;
    vertices.push_back(corner);
    vertices.push_back(first);
}

// The rectangle a part is cut by.
struct Rectangle {
    double xmin, ymin, xmax, ymax;

    // Whether the edge runs along one of its sides, as the edges the cut
    // makes do.
    bool along_side(const Vertex& a, const Vertex& b) const
    {
        return (a.x == xmin && b.x == xmin) || (a.x == xmax && b.x == xmax) || (a.y == ymin && b.y == ymin) ||
            (a.y == ymax && b.y == ymax);
    }
};

// The part moved by `dx` in longitude; with `cuts`, its long edges along the
// sides of that rectangle are cut into pieces.
PathData shifted(const PathData& part, double dx, const Rectangle* cuts)
{
    PathData out;
    out.vertices.reserve(part.vertices.size());
    for (std::size_t i = 0; i < part.vertices.size(); ++i) {
        const Vertex& v = part.vertices[i];
        if (cuts && i > 0 && cuts->along_side(part.vertices[i - 1], v)) {
            const Vertex& from = part.vertices[i - 1];
            const double length = std::hypot(v.x - from.x, v.y - from.y);
            const int pieces = length > longest_edge ? static_cast<int>(std::ceil(length / longest_edge)) : 1;
            for (int k = 1; k < pieces; ++k) {
                Vertex between = from;
                const double t = static_cast<double>(k) / pieces;
                between.x = from.x + (v.x - from.x) * t + dx;
                between.y = from.y + (v.y - from.y) * t;
                out.vertices.push_back(between);
            }
        }
        out.vertices.push_back(v);
        out.vertices.back().x += dx;
    }
    return out;
}

struct Range {
    double xmin = HUGE_VAL, ymin = HUGE_VAL, xmax = -HUGE_VAL, ymax = -HUGE_VAL;
};

Range range_of(const PathData& part)
{
    Range r;
    for (const Vertex& v : part.vertices) {
        r.xmin = std::min(r.xmin, v.x);
        r.xmax = std::max(r.xmax, v.x);
        r.ymin = std::min(r.ymin, v.y);
        r.ymax = std::max(r.ymax, v.y);
    }
    return r;
}

// The pieces of the continuous part in each turn of the world it reaches,
// each put back into the turn from `west`.
void cut_by_turns(const PathData& part, bool ring, double west, const WorldTurnCut& cut, std::vector<PathData>& out)
{
    if (part.vertices.size() < (ring ? 3u : 2u))
        return;
    const Range reach = range_of(part);
    const double south = -90.0 + cut.pole_gap, north = 90.0 - cut.pole_gap;
    const long first = std::max(static_cast<long>(std::floor((reach.xmin - west) / turn)), -farthest_turn);
    const long last = std::min(static_cast<long>(std::floor((reach.xmax - west) / turn)), farthest_turn);
    const GEOSContextHandle_t context = geometry::geos_context();
    for (long t = first; t <= last; ++t) {
        const double from = west + t * turn;
        const double dx = -t * turn;
        const Rectangle rectangle{from + cut.side_gap, south, from + turn - cut.side_gap, north};
        if (reach.xmin >= rectangle.xmin && reach.xmax <= rectangle.xmax && reach.ymin >= south &&
            reach.ymax <= north) {
            out.push_back(shifted(part, dx, nullptr));
            continue;
        }
        // A rectangle clip needs no valid input: a self-crossing ring is cut too.
        const geometry::GeosGeometryPtr whole = ring ? geometry::geos_polygon(part) : geometry::geos_line(part);
        const geometry::GeosGeometryPtr inside = geometry::checked(
            GEOSClipByRect_r(context, whole.get(), rectangle.xmin, south, rectangle.xmax, north), "ClipByRect");
        std::vector<PathData> pieces;
        if (ring)
            geometry::collect_rings(inside.get(), pieces);
        else
            geometry::collect_paths(inside.get(), pieces);
        for (const PathData& piece : pieces)
            out.push_back(shifted(piece, dx, cut.densify_cuts ? &rectangle : nullptr));
    }
}

}  // namespace

IGeometryPtr within_world_turn(IGeometry* shape, double west, const WorldTurnCut& cut)
{
    if (!shape)
        return nullptr;
    const esriGeometryType type = shape->GeometryType();
    const bool polygon = type == esriGeometryPolygon;
    if (!polygon && type != esriGeometryPolyline)
        return IGeometryPtr(shape);
    IGeometryPtr result(IClonePtr(shape)->Clone());
    auto& curve = geometry::implementation_as<geometry::PolycurveBase>(result.get(), L"shape");
    std::vector<PathData> straightened;
    std::vector<PathData> parts;
    for (const PathData* part : curve.straight_parts(straightened)) {
        PathData line = continuous(*part);
        if (polygon) {
            close_round_pole(line);
            // A band round the world stored with its sides on the 180th
            // meridian (a whole-world rectangle) has no area when made
            // continuous: it stays as stored.
            const double stored = std::abs(part->signed_area());
            if (stored > 0.0 && std::abs(line.signed_area()) < stored * 1e-9)
                line = *part;
        }
        cut_by_turns(line, polygon, west, cut, parts);
    }
    if (parts.empty())
        return nullptr;
    curve.set_parts(std::move(parts));
    return result;
}

bool steps_half_a_turn(IGeometry* shape)
{
    const esriGeometryType type = shape ? shape->GeometryType() : esriGeometryNull;
    if (type != esriGeometryPolygon && type != esriGeometryPolyline)
        return false;
    bool steps = false;
    geometry::implementation_of(shape, L"shape").visit_vertices([&](std::span<Vertex> run) {
        for (std::size_t i = 1; i < run.size() && !steps; ++i)
            steps = std::abs(run[i].x - run[i - 1].x) > turn / 2;
    });
    return steps;
}

OneTurn::OneTurn(ISpatialReference* reference) : own_(reference)
{
    if (IGeographicCoordinateSystemPtr{reference}) {
        if (std::abs(half_turn_of(reference) - turn / 2) < 1e-9)
            west_ = -turn / 2;
        return;
    }
    IProjectedCoordinateSystemPtr projected{reference};
    if (!projected)
        return;
    // A projection of the whole world steps across its seam the same way.
    try {
        west_ = world_west_of(reference);
        if (!west_)
            return;
        degrees_ = ISpatialReferencePtr(projected->GeographicCoordinateSystem());
        inverse_ = CoordinateTransform::create(reference, degrees_.get());
        const auto forward = CoordinateTransform::create(degrees_.get(), reference);
        if (!inverse_ || !forward) {
            west_.reset();
            return;
        }
        centre_x_ = *west_ + turn / 2;
        forward->transform(&centre_x_, &centre_y_, nullptr, 1);
    } catch (const _com_error&) {
        west_.reset();
    }
}

OneTurn::~OneTurn() = default;

IGeometryPtr OneTurn::in_degrees(IGeometry* shape) const
{
    IGeometryPtr copy(IClonePtr(shape)->Clone());
    auto& base = geometry::implementation_of(copy.get(), L"shape");
    try {
        base.project_with(*inverse_, degrees_.get());
        return copy;
    } catch (const _com_error&) {
        // Some vertices lie on the edge: taken one by one below.
    }
    auto projects = [this](double& x, double& y) {
        try {
            inverse_->transform(&x, &y, nullptr, 1);
            return true;
        } catch (const _com_error&) {
            return false;
        }
    };
    // Far more than rounding puts a vertex beyond the edge, far less than
    // a map shows.
    constexpr double nearer = 1e-9;
    bool placed = true;
    base.visit_vertices([&](std::span<Vertex> run) {
        for (Vertex& v : run) {
            if (!placed || v.is_empty())
                continue;
            double x = v.x, y = v.y;
            if (!projects(x, y)) {
                x = v.x - (v.x - centre_x_) * nearer;
                y = v.y - (v.y - centre_y_) * nearer;
                placed = projects(x, y);
            }
            v.x = x;
            v.y = y;
        }
    });
    base.touch();
    if (!placed)
        return nullptr;
    copy->put_SpatialReference(degrees_.get());
    return copy;
}

IGeometryPtr OneTurn::places_of(IGeometry* shape) const
{
    if (!west_ || !shape || shape->IsEmpty())
        return IGeometryPtr(shape);
    const bool projected = inverse_ != nullptr;
    IGeometryPtr degrees = projected ? in_degrees(shape) : IGeometryPtr(shape);
    if (!degrees || !steps_half_a_turn(degrees.get()))
        return IGeometryPtr(shape);
    // Cut on the seam, whose meridian is a curve in a projection: exactly in
    // degrees, a hair inside it for a projection, whose longitudes on the
    // seam itself might come out on either side.
    IGeometryPtr places =
        within_world_turn(degrees.get(), *west_, WorldTurnCut{projected ? 1e-9 : 0.0, 0.0, projected});
    if (!places)
        return nullptr;
    if (projected) {
        try {
            places->Project(own_.get());
        } catch (const _com_error&) {
            return IGeometryPtr(shape);
        }
    }
    ITopologicalOperatorPtr(places)->Simplify();
    return places->IsEmpty() ? nullptr : places;
}
