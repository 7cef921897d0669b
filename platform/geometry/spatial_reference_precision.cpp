/*
 * Keeps a coordinate grid for XY, Z and M as an origin and a number of units per coordinate unit.
 * Domains are not stored: a setter turns a span into units as steps / span, and a getter turns it
 * back as steps / units. Setters validate before they assign, so a refused call leaves the earlier
 * precision intact. Getters check the pointers, then that the precision was set, and write their
 * outputs last.
 */
#include "platform/geometry/spatial_reference_precision.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"

namespace {

void require_pointers(std::initializer_list<const double*> pointers)
{
    for (const double* p : pointers)
        if (!p)
            _com_issue_errorex(E_POINTER, L"A null pointer was passed for a spatial reference value");
}

void require_units(double units)
{
    // Zero must be refused because the getters divide by the units. NaN and infinity fail the
    // first test.
    if (!std::isfinite(units) || units <= 0.0)
        _com_issue_errorex(E_INVALIDARG, L"The units per coordinate unit must be a positive number");
}

void require_origin(double origin)
{
    if (!std::isfinite(origin))
        _com_issue_errorex(E_INVALIDARG, L"The false origin must be a finite number");
}

// The units that fit span into the grid.
double units_for_span(double min, double max)
{
    // Equal bounds are refused too, as they would make the division below one by zero.
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max))
        _com_issue_errorex(E_INVALIDARG, L"A domain needs finite bounds with the minimum below the maximum");
    return spatial_reference_grid_steps / (max - min);
}

// Marked noreturn because the raise throws; code after a call can rely on the precision being set.
[[noreturn]] void no_precision(const wchar_t* name)
{
    _com_issue_errorex(E_FAIL, std::wstring(L"The spatial reference has no ") + name + L" precision");
}

}  // namespace

void SpatialReferencePrecision::get_xy_domain(double* xmin, double* xmax, double* ymin, double* ymax) const
{
    require_pointers({xmin, xmax, ymin, ymax});
    if (!xy_set_)
        no_precision(L"XY");
    // One span serves both axes, so the domain read back is a square.
    const double span = spatial_reference_grid_steps / xy_units_;
    *xmin = false_x_;
    *xmax = false_x_ + span;
    *ymin = false_y_;
    *ymax = false_y_ + span;
}

void SpatialReferencePrecision::set_xy_domain(double xmin, double xmax, double ymin, double ymax)
{
    // The smaller value belongs to the wider axis and must win, or that axis would run past the
    // grid. Spans of 100 and 50 give steps / 100, so both axes then cover 100.
    const double units = std::min(units_for_span(xmin, xmax), units_for_span(ymin, ymax));
    false_x_ = xmin;
    false_y_ = ymin;
    xy_units_ = units;
    xy_set_ = true;
}

void SpatialReferencePrecision::get_xy_origin_and_units(double* false_x, double* false_y, double* units) const
{
    require_pointers({false_x, false_y, units});
    if (!xy_set_)
        no_precision(L"XY");
    *false_x = false_x_;
    *false_y = false_y_;
    *units = xy_units_;
}

void SpatialReferencePrecision::set_xy_origin_and_units(double false_x, double false_y, double units)
{
    // All three values are checked before the first assignment, so a bad one cannot leave a
    // half-changed grid.
    require_origin(false_x);
    require_origin(false_y);
    require_units(units);
    false_x_ = false_x;
    false_y_ = false_y;
    xy_units_ = units;
    xy_set_ = true;
}

double SpatialReferencePrecision::xy_resolution() const
{
    if (!xy_set_)
        no_precision(L"XY");
    // The size of one grid step in coordinate units: 10000 units give 0.0001.
    return 1.0 / xy_units_;
}

void SpatialReferencePrecision::set_defaults(double xy_resolution, double false_x, double false_y)
{
    constexpr double default_resolution = 0.0001;
    constexpr double default_origin = -100000.0;
    // The resolution is stored as its inverse, 0.0001 becoming 10000 units. A resolution of zero
    // gives infinite units, which require_units refuses before Z and M are touched.
    set_xy_origin_and_units(false_x, false_y, 1.0 / xy_resolution);
    set_origin(z_, default_origin, 1.0 / default_resolution);
    set_origin(m_, default_origin, 1.0 / default_resolution);
}

void SpatialReferencePrecision::get_domain(const Axis& axis, const wchar_t* name, double* min, double* max)
{
    require_pointers({min, max});
    if (!axis.set)
        no_precision(name);
    *min = axis.origin;
    *max = axis.origin + spatial_reference_grid_steps / axis.units;
}

void SpatialReferencePrecision::set_domain(Axis& axis, double min, double max)
{
    // Goes first because it raises on bad bounds, while the axis is still unchanged.
    axis.units = units_for_span(min, max);
    axis.origin = min;
    axis.set = true;
}

void SpatialReferencePrecision::get_origin(const Axis& axis, const wchar_t* name, double* origin, double* units)
{
    require_pointers({origin, units});
    if (!axis.set)
        no_precision(name);
    *origin = axis.origin;
    *units = axis.units;
}

void SpatialReferencePrecision::set_origin(Axis& axis, double origin, double units)
{
    require_origin(origin);
    require_units(units);
    axis.origin = origin;
    axis.units = units;
    axis.set = true;
}
