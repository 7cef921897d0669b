/*
 * Fits a map extent into a pixel frame and converts between map units per pixel and a 1:n scale.
 * scale and at_scale use the same formula in opposite directions.
 */
#include "platform/carto/view_transform.h"

#include <algorithm>

namespace carto {

namespace {

constexpr double meters_per_inch = 0.0254;
constexpr double meters_per_degree_at_equator = 111319.49079327357;

}  // namespace

ViewTransform::ViewTransform(const MapRect& visible, const DeviceRect& frame) : frame_(frame)
{
    // An empty frame counts as one pixel, which keeps the divisions defined.
    const double pixels_x = std::max<long>(frame.width(), 1);
    const double pixels_y = std::max<long>(frame.height(), 1);
    // An extent of 1000 by 200 in a frame of 100 by 100 gives max(10, 2) = 10, so the visible
    // height grows to 1000.
    double per_pixel = std::max(visible.width() / pixels_x, visible.height() / pixels_y);
    // Written as a negation so that NaN is caught along with zero and negative sizes.
    if (!(per_pixel > 0))
        per_pixel = 1;
    units_per_pixel_ = per_pixel;
    const double cx = (visible.xmin + visible.xmax) / 2;
    const double cy = (visible.ymin + visible.ymax) / 2;
    const double half_w = pixels_x * per_pixel / 2;
    const double half_h = pixels_y * per_pixel / 2;
    visible_ = {cx - half_w, cy - half_h, cx + half_w, cy + half_h};
}

double ViewTransform::scale(double dpi, double meters_per_unit) const
{
    // At 96 dpi, 10 metres per pixel give 10 * 96 / 0.0254, about 1:37795.
    return units_per_pixel_ * meters_per_unit * dpi / meters_per_inch;
}

ViewTransform ViewTransform::at_scale(double scale, double dpi, double meters_per_unit) const
{
    const double per_pixel = scale * meters_per_inch / (dpi * meters_per_unit);
    const double cx = (visible_.xmin + visible_.xmax) / 2;
    const double cy = (visible_.ymin + visible_.ymax) / 2;
    const double half_w = std::max<long>(frame_.width(), 1) * per_pixel / 2;
    const double half_h = std::max<long>(frame_.height(), 1) * per_pixel / 2;
    return ViewTransform({cx - half_w, cy - half_h, cx + half_w, cy + half_h}, frame_);
}

double meters_per_map_unit(esriUnits units)
{
    if (const double meters = units::meters_per_unit(units); meters > 0)
        return meters;
    // For degrees the quotient is 1, giving about 111319.49 metres.
    if (const double radians = units::radians_per_unit(units); radians > 0)
        return meters_per_degree_at_equator * radians / (3.14159265358979323846 / 180.0);
    return 1.0;
}

}  // namespace carto
