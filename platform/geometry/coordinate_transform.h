#pragma once
// Transformation of coordinates between two spatial references.
//
// Axis order is always the traditional GIS one: x is longitude or easting,
// y latitude or northing. The PROJ operation is set up once per pair and
// reused; one object must not be used by two threads at once.
#include <cstddef>
#include <memory>

class ISpatialReference;

class CoordinateTransform {
public:
    // Null when either side is null or an unknown coordinate system, or when
    // both are equal: projecting is then a no-op. Raises _com_error when PROJ
    // has no operation between the two.
    static std::unique_ptr<CoordinateTransform> create(ISpatialReference* from, ISpatialReference* to);

    ~CoordinateTransform();
    CoordinateTransform(const CoordinateTransform&) = delete;
    CoordinateTransform& operator=(const CoordinateTransform&) = delete;

    // Transforms count points in place; z may be null. Raises _com_error
    // E_FAIL naming the first point that could not be transformed; the arrays
    // are then left as they were.
    void transform(double* x, double* y, double* z_or_null, std::size_t count) const;

    // The bounding box of a transformed rectangle, its edges densified with
    // densify_points points each so that curved edges are covered. Raises
    // _com_error E_FAIL when no corner or edge point transforms.
    void transform_bounds(double xmin, double ymin, double xmax, double ymax, double* out_xmin, double* out_ymin,
                          double* out_xmax, double* out_ymax, int densify_points = 21) const;

private:
    struct Impl;
    explicit CoordinateTransform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
