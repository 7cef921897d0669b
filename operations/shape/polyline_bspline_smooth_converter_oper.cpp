#include "operations/shape/polyline_bspline_smooth_converter_oper.h"

#include "operations/shape/bspline_builder.h"
#include "operations/shape/polyline_smooth_converter.h"
#include "operations/shape_utils.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

IGeometryPtr PolylineBSplineSmoothConverterOper::smoothed(IGeometry* geometry)
{
    using BSplineBuilder::vector_3d;
    utils::simplify_geometry(geometry, true);
    IPolycurvePtr(geometry)->Densify(-1.0, -1.0);

    IGeometryPtr polyline = create_geometry(esriGeometryPolyline);
    polyline->put_SpatialReference(geometry->SpatialReference().get());
    IGeometryCollectionPtr parts = geometry;
    IGeometryCollectionPtr result = polyline;
    const double detail = converter.level_of_detail * 0.01;
    for (long i = 0, count = parts->GeometryCount(); i < count; ++i) {
        IGeometryPtr part = parts->Geometry(i);
        IPointCollectionPtr vertices = part;
        IZAwarePtr aware = part;
        const bool z_aware = aware && aware->ZAware();
        if (z_aware)
            IZAwarePtr(polyline)->put_ZAware(true);

        BSplineBuilder::CBSpline<vector_3d> spline;
        for (long v = 0, n = vertices->PointCount(); v < n; ++v) {
            IPointPtr vertex = vertices->Point(v);
            spline.add_control_point({vertex->X(), vertex->Y(), z_aware ? vertex->Z() : 0.0});
        }
        spline.build(detail);

        IGeometryPtr path = create_geometry(esriGeometryPath);
        if (z_aware)
            IZAwarePtr(path)->put_ZAware(true);
        IPointCollectionPtr samples = path;
        for (std::size_t s = 0; s < spline.result_count(); ++s) {
            const vector_3d& p = spline.result_point(s);
            IPointPtr point(create_geometry(esriGeometryPoint));
            point->PutCoords(p.x, p.y);
            if (z_aware) {
                IZAwarePtr(point)->put_ZAware(true);
                point->put_Z(p.z);
            }
            samples->AddPoint(point);
        }
        result->AddGeometry(path);
    }
    return polyline;
}
