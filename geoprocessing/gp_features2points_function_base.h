#pragma once
// Tools that turn polylines and polygons into points.
#include "geoprocessing/gp_one2many_function_base.h"

class GpFeatures2PointsFunctionBase : public GpOne2ManyFunctionBase {
protected:
    GpFeatures2PointsFunctionBase();
};
