#include "operations/shape/features2points_converter_oper.h"

#include "operations/shape/features2points_converter.h"
#include "operations/finite_shape.h"
#include "operations/shape/walk_limits.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

IPointPtr clone_of(IPoint* point)
{
    return IPointPtr(IClonePtr(point)->Clone());
}

}  // namespace

Features2PointsConverterOper::Features2PointsConverterOper(Features2PointsConverter& converter)
    : DecomposeConverterOper(converter), converter_(converter)
{
    converter_.null_shapes.reset();
}

void Features2PointsConverterOper::begin(IRow* row)
{
    points_.clear();
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter_.null_shapes.skips(shape))
        return;
    if (converter_.point_category_code == 0) {
        // A vertex that is not finite would be stored as a point without a shape.
        velkor::require_finite_coordinates(shape, row->OID());
        if (IPointCollectionPtr vertices = shape) {
            for (long i = 0, count = vertices->PointCount(); i < count; ++i)
                points_.push_back(vertices->Point(i));
        }
        return;
    }
    take_points_along(shape.get(), row->OID());
}

void Features2PointsConverterOper::take_points_along(IGeometry* shape, long feature_id)
{
    ICurvePtr curve = shape;
    if (!curve)
        return;
    const std::int32_t code = converter_.point_category_code;
    IPointPtr point(create_geometry(esriGeometryPoint));
    point->put_SpatialReference(shape->SpatialReference().get());
    if (IZAwarePtr aware = shape)
        IZAwarePtr(point)->put_ZAware(aware->ZAware());
    if (code == 4) {
        // Points along a shape that cannot be measured would have no place.
        velkor::walk_limits::require_measurable(shape, feature_id);
        const std::int32_t n = converter_.point_number;
        for (std::int32_t i = 0; i < n; ++i) {
            velkor::walk_limits::check_cancel();
            curve->QueryPoint(esriNoExtension, static_cast<double>(i) / static_cast<double>(n - 1), true, point);
            points_.push_back(clone_of(point));
        }
    } else if (code == 5) {
        // An interval too small for the line, or a line without a finite
        // length, would never reach the end.
        velkor::walk_limits::require_measurable(shape, feature_id);
        const double length = curve->Length();
        velkor::walk_limits::require_few_enough_steps(length, converter_.point_interval, feature_id);
        const double step = length > 0.0 ? converter_.point_interval / length : 2.0;
        double ratio = 0.0;
        do {
            velkor::walk_limits::check_cancel();
            curve->QueryPoint(esriNoExtension, ratio, true, point);
            points_.push_back(clone_of(point));
            ratio += step;
        } while (ratio <= 1.0);
    } else {
        velkor::require_finite_coordinates(shape, feature_id);
        if (code & 1)
            points_.push_back(curve->FromPoint());
        if (code & 2)
            points_.push_back(curve->ToPoint());
    }
}

bool Features2PointsConverterOper::next(IRow* row)
{
    if (points_.empty())
        return false;
    store(points_.front());
    points_.pop_front();
    copy_attributes(converter_.field_map, row);
    return true;
}
