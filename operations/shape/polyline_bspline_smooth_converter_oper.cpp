#include "operations/shape/polyline_bspline_smooth_converter_oper.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "operations/shape/blocked_run.h"
#include "operations/shape/bspline_builder.h"
#include "operations/shape/polyline_smooth_converter.h"
#include "operations/shape_utils.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/part_geometry_base.h"
#include "platform/geometry/path_data.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/spatial_reference.h"

namespace {

void check_cancel()
{
    geometry::raise_if_cancelled(L"Smoothing a shape");
}

// The samples of a uniform quadratic B-spline through the vertices, with
// Z when the vector has it, into `path`; the spline's room and the path's
// serve again.
template <class Vector>
void sample_part(BSplineBuilder::CBSpline<Vector>& spline, const geometry::PathData& part, double detail,
                 geometry::PathData& path)
{
    constexpr bool with_z = std::is_same_v<Vector, BSplineBuilder::vector_3d>;
    const std::vector<geometry::Vertex>& vertices = part.vertices;
    spline.set_control_points(
        vertices.size(),
        [&vertices](std::size_t i) {
            const geometry::Vertex& v = vertices[i];
            if constexpr (with_z)
                return Vector{v.x, v.y, v.z};
            else
                return Vector{v.x, v.y};
        },
        check_cancel);
    path.shapes.clear();
    // Room for the samples of a short part made once (within a bound: the
    // count is known only at the end); a long part's go on in blocks.
    path.vertices.clear();
    path.vertices.reserve(
        std::min<std::size_t>(spline.result_limit(detail), BlockedRun<geometry::Vertex>::default_block_size));
    BlockedRun<geometry::Vertex> samples(std::move(path.vertices));
    spline.sample(
        detail,
        [&samples](const Vector& p) {
            geometry::Vertex& vertex = samples.append();
            vertex.x = p.x;
            vertex.y = p.y;
            if constexpr (with_z)
                vertex.z = p.z;
        },
        check_cancel);
    path.vertices = samples.take(check_cancel);
}

}  // namespace

std::vector<std::vector<geometry::Vertex>> PolylineBSplineSmoothConverterOper::reclaimed_runs()
{
    std::vector<std::vector<geometry::Vertex>> runs;
    if (!last_output_)
        return runs;
    IGeometryCollectionPtr parts = last_output_;
    for (long i = 0; i < parts->GeometryCount(); ++i) {
        geometry::PartGeometryBase* part = geometry::implementation_of(parts->Geometry(i).get(), L"part").as_part();
        if (part)
            runs.push_back(std::move(part->mutable_data().vertices));
    }
    last_output_ = nullptr;
    return runs;
}

IGeometryPtr PolylineBSplineSmoothConverterOper::smoothed(IGeometry* geometry)
{
    utils::simplify_geometry(geometry, true);
    IPolycurvePtr(geometry)->Densify(-1.0, -1.0);
    const auto& source = geometry::implementation_as<geometry::PolycurveBase>(geometry, L"geometry");
    const bool z_aware = geometry::implementation_of(geometry, L"geometry").ZAware();
    const double detail = converter.level_of_detail * 0.01;

    // The samples go into coordinate runs, and the polyline is built from
    // them in one step: no point object per sample. The runs are those of
    // the last row's polyline, which is written by now, so that a run of
    // long lines does not allocate and fault in their room at every row.
    std::vector<std::vector<geometry::Vertex>> spare = reclaimed_runs();
    std::vector<geometry::PathData> paths(source.part_count());
    for (std::size_t i = 0; i < source.part_count(); ++i) {
        check_cancel();
        if (!spare.empty()) {
            auto roomiest = std::max_element(spare.begin(), spare.end(),
                                             [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
            paths[i].vertices = std::move(*roomiest);
            spare.erase(roomiest);
        }
        if (z_aware)
            sample_part(spline_3d_, source.part(i), detail, paths[i]);
        else
            sample_part(spline_2d_, source.part(i), detail, paths[i]);
    }

    IGeometryPtr polyline = create_geometry(esriGeometryPolyline);
    polyline->put_SpatialReference(geometry->SpatialReference().get());
    if (z_aware)
        IZAwarePtr(polyline)->put_ZAware(true);
    geometry::implementation_as<geometry::PolycurveBase>(polyline.get(), L"polyline").set_parts(std::move(paths));
    last_output_ = polyline;
    return polyline;
}
