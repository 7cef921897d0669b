#include "operations/shape/polyline_bspline_smooth_converter_oper.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "operations/shape/bspline_builder.h"
#include "operations/shape/polyline_smooth_converter.h"
#include "operations/shape_utils.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// The samples of a uniform quadratic B-spline through the vertices, with
// Z when the vector has it.
template <class Vector>
geometry::PathData smoothed_path(const geometry::PathData& part, double detail)
{
    constexpr bool with_z = std::is_same_v<Vector, BSplineBuilder::vector_3d>;
    BSplineBuilder::CBSpline<Vector> spline;
    for (const geometry::Vertex& v : part.vertices) {
        if constexpr (with_z)
            spline.add_control_point({v.x, v.y, v.z});
        else
            spline.add_control_point({v.x, v.y});
    }
    // Straight into the path: no copy of the samples in between, and room
    // for all of them made once (within a bound for very long parts).
    geometry::PathData path;
    path.vertices.reserve(std::min<std::size_t>(spline.result_limit(detail), 1u << 20));
    spline.sample(detail, [&path](const Vector& p) {
        geometry::Vertex& vertex = path.vertices.emplace_back();
        vertex.x = p.x;
        vertex.y = p.y;
        if constexpr (with_z)
            vertex.z = p.z;
    });
    return path;
}

}  // namespace

IGeometryPtr PolylineBSplineSmoothConverterOper::smoothed(IGeometry* geometry)
{
    utils::simplify_geometry(geometry, true);
    IPolycurvePtr(geometry)->Densify(-1.0, -1.0);
    const auto& source = geometry::implementation_as<geometry::PolycurveBase>(geometry, L"geometry");
    const bool z_aware = geometry::implementation_of(geometry, L"geometry").ZAware();
    const double detail = converter.level_of_detail * 0.01;

    // The samples go into coordinate runs, and the polyline is built from
    // them in one step: no point object per sample.
    std::vector<geometry::PathData> paths;
    paths.reserve(source.part_count());
    for (std::size_t i = 0; i < source.part_count(); ++i)
        paths.push_back(z_aware ? smoothed_path<BSplineBuilder::vector_3d>(source.part(i), detail)
                                : smoothed_path<BSplineBuilder::vector_2d>(source.part(i), detail));

    IGeometryPtr polyline = create_geometry(esriGeometryPolyline);
    polyline->put_SpatialReference(geometry->SpatialReference().get());
    if (z_aware)
        IZAwarePtr(polyline)->put_ZAware(true);
    geometry::implementation_as<geometry::PolycurveBase>(polyline.get(), L"polyline").set_parts(std::move(paths));
    return polyline;
}
