#pragma once
// The arithmetic between map units and device pixels: a visible extent
// fitted into a device frame with square pixels, y growing downwards on the
// device. Kept apart from the display objects for the drawing loops.
#include "platform/carto/idisplay.h"

namespace carto {

struct MapRect {
    double xmin = 0;
    double ymin = 0;
    double xmax = 0;
    double ymax = 0;
    double width() const { return xmax - xmin; }
    double height() const { return ymax - ymin; }
    bool intersects(const MapRect& other) const
    {
        return xmin <= other.xmax && other.xmin <= xmax && ymin <= other.ymax && other.ymin <= ymax;
    }
};

class ViewTransform {
public:
    ViewTransform() = default;
    // Fits `visible` into the frame: the larger of the two map-per-pixel
    // ratios wins and the extent grows around its centre.
    ViewTransform(const MapRect& visible, const DeviceRect& frame);

    const MapRect& visible() const { return visible_; }
    const DeviceRect& frame() const { return frame_; }
    // Map units per pixel.
    double resolution() const { return units_per_pixel_; }

    double device_x(double x) const { return frame_.left + (x - visible_.xmin) / units_per_pixel_; }
    double device_y(double y) const { return frame_.top + (visible_.ymax - y) / units_per_pixel_; }
    double map_x(double device_x) const { return visible_.xmin + (device_x - frame_.left) * units_per_pixel_; }
    double map_y(double device_y) const { return visible_.ymax - (device_y - frame_.top) * units_per_pixel_; }

    // The same frame showing 1:scale at `dpi`, for maps whose units are
    // `meters_per_unit` metres each.
    ViewTransform at_scale(double scale, double dpi, double meters_per_unit) const;
    double scale(double dpi, double meters_per_unit) const;

private:
    MapRect visible_;
    DeviceRect frame_;
    double units_per_pixel_ = 1;
};

// Metres per map unit; degrees count at the equator, unknown units as
// metres, so that scale ranges still work on data without a known unit.
double meters_per_map_unit(esriUnits units);

}  // namespace carto
