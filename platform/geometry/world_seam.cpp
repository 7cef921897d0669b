#include "platform/geometry/world_seam.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <ogr_srs_api.h>

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/spatial_reference_core.h"

namespace {

// What parts a shape may be cut into: other kinds never join across the map.
bool has_parts(IGeometry* shape)
{
    const esriGeometryType type = shape->GeometryType();
    return type == esriGeometryPolygon || type == esriGeometryPolyline;
}

// How far apart the two sides of a cut stay, in degrees: far below what a
// map shows, far above the coordinates' precision.
constexpr double cut_gap = 1e-7;

IGeometryPtr clipped(IGeometry* shape, double xmin, double xmax)
{
    IGeometryPtr piece(IClonePtr(shape)->Clone());
    IEnvelopePtr bounds = shape->Envelope();
    IEnvelopePtr box(create_geometry(esriGeometryEnvelope));
    box->put_SpatialReference(shape->SpatialReference().get());
    box->PutCoords(xmin, bounds->YMin() - 1.0, xmax, bounds->YMax() + 1.0);
    ITopologicalOperatorPtr(piece)->Clip(box);
    return piece;
}

void shift_x(IGeometry* shape, double dx)
{
    auto& base = geometry::implementation_of(shape, L"shape");
    base.visit_vertices([&](std::span<geometry::Vertex> run) {
        for (auto& v : run)
            v.x += dx;
    });
    base.touch();
}

// The parts of the pieces as one shape (null when every piece is empty).
IGeometryPtr joined(const std::vector<IGeometryPtr>& pieces)
{
    IGeometryPtr whole;
    for (const IGeometryPtr& piece : pieces) {
        if (!piece || piece->IsEmpty())
            continue;
        if (!whole) {
            whole = piece;
            continue;
        }
        IGeometryCollectionPtr parts{piece};
        for (long i = 0; i < parts->GeometryCount(); ++i)
            IGeometryCollectionPtr(whole)->AddGeometry(parts->Geometry(i).get());
    }
    return whole;
}

// Each run's longitudes made continuous (no step over half a turn), every
// run starting within half a turn of the first, so that holes stay in their
// polygon. False when a closed run does not close again: it goes round a
// pole, and no cut along a meridian can mend it.
bool unwrapped(IGeometry* shape, double half)
{
    auto& base = geometry::implementation_of(shape, L"shape");
    const double turn = 2 * half;
    auto near = [&](double x, double to) { return x + turn * std::round((to - x) / turn); };
    bool first_run = true, closes = true;
    double start = 0.0;
    base.visit_vertices([&](std::span<geometry::Vertex> run) {
        if (run.empty())
            return;
        const bool closed = run.size() > 2 && run.front().same_xy(run.back());
        if (first_run)
            start = run.front().x;
        first_run = false;
        double previous = near(run.front().x, start);
        for (auto& v : run) {
            v.x = near(v.x, previous);
            previous = v.x;
        }
        if (closed && std::abs(run.back().x - run.front().x) > half)
            closes = false;
    });
    base.touch();
    return closes;
}

bool jumps(IGeometry* shape, double half)
{
    bool found = false;
    geometry::implementation_of(shape, L"shape").visit_vertices([&](std::span<geometry::Vertex> run) {
        for (std::size_t i = 1; i < run.size() && !found; ++i)
            found = std::abs(run[i].x - run[i - 1].x) > half;
    });
    return found;
}

}  // namespace

double half_turn_of(ISpatialReference* reference)
{
    IGeographicCoordinateSystemPtr geographic{reference};
    IAngularUnitPtr unit = geographic ? geographic->CoordinateUnit() : nullptr;
    return unit && unit->RadiansPerUnit() > 0.0 ? std::numbers::pi / unit->RadiansPerUnit() : 0.0;
}

std::optional<double> projection_seam(ISpatialReference* source, ISpatialReference* target)
{
    if (std::abs(half_turn_of(source) - 180.0) > 1e-9 || !IProjectedCoordinateSystemPtr(target))
        return std::nullopt;
    const SpatialReferenceCore* core = core_of(target);
    if (!core || !core->srs())
        return std::nullopt;
    for (const char* name : {SRS_PP_CENTRAL_MERIDIAN, SRS_PP_LONGITUDE_OF_CENTER, SRS_PP_LONGITUDE_OF_ORIGIN}) {
        OGRErr error = OGRERR_NONE;
        const double central = core->srs()->GetNormProjParm(name, 0.0, &error);
        if (error == OGRERR_NONE && std::isfinite(central))
            return std::remainder(central + 180.0, 360.0);
    }
    return std::nullopt;
}

IGeometryPtr cut_at_meridian(IGeometry* shape, double seam)
{
    if (!shape || shape->IsEmpty() || !has_parts(shape))
        return IGeometryPtr(shape);
    IEnvelopePtr bounds = shape->Envelope();
    if (!(bounds->XMin() < seam && seam < bounds->XMax()))
        return IGeometryPtr(shape);
    try {
        IGeometryPtr whole = joined({clipped(shape, bounds->XMin() - 1.0, seam),
                                     clipped(shape, seam + cut_gap, bounds->XMax() + 1.0)});
        return whole ? whole : IGeometryPtr(shape);
    } catch (const _com_error&) {
        // A shape GEOS cannot cut goes as it is.
        return IGeometryPtr(shape);
    }
}

IGeometryPtr cut_at_date_line(IGeometry* shape)
{
    if (!shape || shape->IsEmpty() || !has_parts(shape))
        return IGeometryPtr(shape);
    const double half = half_turn_of(shape->SpatialReference().get());
    if (!(half > 0.0) || !jumps(shape, half))
        return IGeometryPtr(shape);
    try {
        IGeometryPtr copy(IClonePtr(shape)->Clone());
        if (!unwrapped(copy.get(), half))
            return IGeometryPtr(shape);
        std::vector<IGeometryPtr> pieces;
        for (const double turns : {-1.0, 0.0, 1.0}) {
            // The part of the copy lying `turns` turns round, put back.
            const double from = -half + turns * 2 * half;
            IGeometryPtr piece = clipped(copy.get(), from, from + 2 * half);
            if (!piece->IsEmpty() && turns != 0.0)
                shift_x(piece.get(), -turns * 2 * half);
            pieces.push_back(piece);
        }
        IGeometryPtr whole = joined(pieces);
        return whole ? whole : IGeometryPtr(shape);
    } catch (const _com_error&) {
        return IGeometryPtr(shape);
    }
}
