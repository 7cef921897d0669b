/*
 * Keeps running minima and maxima in which NaN stands for "nothing added yet". X and Y are set
 * together, while Z and M each have a range that can stay unset in a box that is not empty.
 */
#pragma once
// A bounding box with Z and M ranges; grows point by point.
#include <algorithm>
#include <cmath>

#include "platform/geometry/vertex.h"

namespace geometry {

struct Bounds {
    double xmin = no_value, ymin = no_value, xmax = no_value, ymax = no_value;
    double zmin = no_value, zmax = no_value, mmin = no_value, mmax = no_value;

    bool is_empty() const { return std::isnan(xmin); }
    void add_xy(double x, double y)
    {
        // The first point has to be assigned: std::min and std::max return their first argument
        // when it is NaN, so the box would stay empty for good.
        if (is_empty()) {
            xmin = xmax = x;
            ymin = ymax = y;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    void add(const Vertex& v)
    {
        if (v.is_empty())
            return;
        add_xy(v.x, v.y);
        add_range(zmin, zmax, v.z);
        add_range(mmin, mmax, v.m);
    }
    void add(const Bounds& other)
    {
        if (other.is_empty())
            return;
        // Two opposite corners are enough to cover the other box.
        add_xy(other.xmin, other.ymin);
        add_xy(other.xmax, other.ymax);
        add_range(zmin, zmax, other.zmin);
        add_range(zmin, zmax, other.zmax);
        add_range(mmin, mmax, other.mmin);
        add_range(mmin, mmax, other.mmax);
    }
    double diagonal() const { return is_empty() ? 0.0 : std::hypot(xmax - xmin, ymax - ymin); }

private:
    // Widens one range and skips NaN: the values NaN, 5, 3 give 3 to 5.
    static void add_range(double& low, double& high, double value)
    {
        if (std::isnan(value))
            return;
        low = std::isnan(low) ? value : std::min(low, value);
        high = std::isnan(high) ? value : std::max(high, value);
    }
};

}  // namespace geometry
