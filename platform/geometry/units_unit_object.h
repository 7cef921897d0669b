#pragma once
// Unit objects: a name and a factor to metres or radians. Internal to
// platform_geometry.
#include <string>

#include "platform/geometry/spatial_reference.h"

ILinearUnitPtr make_linear_unit(std::wstring name, double meters_per_unit, long factory_code);
IAngularUnitPtr make_angular_unit(std::wstring name, double radians_per_unit, long factory_code);
