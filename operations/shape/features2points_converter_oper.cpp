/*
 * Turns each input row into a sequence of output points, made one at a time. begin clears the
 * state of the previous row and chooses a walk by the converter's category code; next then asks
 * next_point for one point per call until it gets null. Vertices and end points come straight from
 * the shape, while equidistant and interval points go through point_at, which reuses one point
 * object and hands out copies.
 */
#include "operations/shape/features2points_converter_oper.h"

#include "operations/shape/features2points_converter.h"
#include "operations/finite_shape.h"
#include "operations/shape/walk_limits.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/segment_base.h"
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
    // The counter belongs to the converter, so it is cleared here to keep a second run from adding
    // to the first one's count.
    converter_.null_shapes.reset();
}

void Features2PointsConverterOper::begin(IRow* row)
{
    // With the walk at none, a row that returns early below gives no points instead of going on
    // with the previous row's shape.
    walk_ = Walk::none;
    vertices_ = nullptr;
    curve_ = nullptr;
    walk_along_.reset();
    along_ = nullptr;
    ends_.clear();
    next_ = 0;
    IFeaturePtr feature = row;
    // A row that is not a feature counts as one with a null shape.
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter_.null_shapes.skips(shape))
        return;
    if (converter_.point_category_code == 0) {
        // A vertex that is not finite would be stored as a point without a shape.
        velkor::require_finite_coordinates(shape, row->OID());
        vertices_ = shape;
        // A shape that offers no point collection leaves the walk at none, and the row gives no
        // points.
        if (vertices_) {
            count_ = vertices_->PointCount();
            walk_ = Walk::vertices;
        }
        return;
    }
    start_points_along(shape.get(), row->OID());
}

void Features2PointsConverterOper::start_points_along(IGeometry* shape, long feature_id)
{
    // Only a shape that is a curve has a place along it; for others the walk stays at none.
    curve_ = shape;
    if (!curve_)
        return;
    const std::int32_t code = converter_.point_category_code;
    along_ = create_geometry(esriGeometryPoint);
    along_->put_SpatialReference(shape->SpatialReference().get());
    // The reused point takes over the shape's Z awareness, so that heights are kept in the copies
    // made of it.
    if (IZAwarePtr aware = shape)
        IZAwarePtr(along_)->put_ZAware(aware->ZAware());
    // The end points of codes 1 to 3 are read directly from the curve and need no walk.
    if (code == 4 || code == 5) {
        if (geometry::GeometryBase* ours = geometry::implementation_if_ours(shape))
            if (const geometry::PolycurveBase* polycurve = ours->as_polycurve())
                walk_along_.emplace(polycurve->part_list());
    }
    if (code == 4) {
        // Points along a shape that cannot be measured would have no place.
        velkor::walk_limits::require_measurable(shape, feature_id);
        count_ = converter_.point_number;
        walk_ = Walk::equidistant;
    } else if (code == 5) {
        // An interval too small for the line, or a line without a finite
        // length, would never reach the end.
        velkor::walk_limits::require_measurable(shape, feature_id);
        const double length = curve_->Length();
        velkor::walk_limits::require_few_enough_steps(length, converter_.point_interval, feature_id);
        // Length 100 and interval 30 give a step of 0.3: points at 0, 0.3, 0.6 and 0.9, and the
        // walk stops at 1.2. For a length of zero, the step of 2.0 passes the end at once, so only
        // the start point is written.
        step_ = length > 0.0 ? converter_.point_interval / length : 2.0;
        ratio_ = 0.0;
        walk_ = Walk::interval;
    } else {
        velkor::require_finite_coordinates(shape, feature_id);
        // Code 3 has both bits set and gives the first point, then the last.
        if (code & 1)
            ends_.push_back(curve_->FromPoint());
        if (code & 2)
            ends_.push_back(curve_->ToPoint());
        walk_ = Walk::ends;
    }
}

// Each walk moves its own state on before it returns, so a call is never repeated for the same
// point. Null means the row is finished, and further calls keep giving null.
IPointPtr Features2PointsConverterOper::next_point()
{
    switch (walk_) {
    case Walk::vertices: return next_ < count_ ? vertices_->Point(next_++) : nullptr;
    case Walk::equidistant:
        if (next_ >= count_)
            return nullptr;
        velkor::walk_limits::check_cancel();
        ++next_;
        // next_ has already moved on, hence the 1 taken off. With a count of 5 the ratios are 0,
        // 0.25, 0.5, 0.75 and 1; create_operator has seen to it that the count is at least 2.
        return point_at(static_cast<double>(next_ - 1) / static_cast<double>(count_ - 1));
    case Walk::interval: {
        // The first point is the start, however long the interval.
        if (next_ > 0 && ratio_ > 1.0)
            return nullptr;
        velkor::walk_limits::check_cancel();
        const double ratio = ratio_;
        ratio_ += step_;
        ++next_;
        return point_at(ratio);
    }
    case Walk::ends: {
        if (ends_.empty())
            return nullptr;
        IPointPtr point = std::move(ends_.front());
        ends_.pop_front();
        return point;
    }
    case Walk::none: break;
    }
    return nullptr;
}

IPointPtr Features2PointsConverterOper::point_at(double ratio)
{
    // PointsAlong is asked by distance, so the ratio is multiplied by its total; QueryPoint takes
    // the ratio as it is.
    if (walk_along_)
        geometry::put_vertex(along_, walk_along_->at(ratio * walk_along_->total()),
                             geometry::implementation_of(curve_.get(), L"shape"));
    else
        curve_->QueryPoint(esriNoExtension, ratio, true, along_);
    // along_ is overwritten by the next call, so the caller gets a point of its own.
    return clone_of(along_);
}

bool Features2PointsConverterOper::next(IRow* row)
{
    IPointPtr point = next_point();
    if (!point)
        return false;
    store(point);
    copy_attributes(converter_.field_map, row);
    return true;
}
