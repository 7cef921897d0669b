#pragma once
// Split Polylines: at vertices, into pieces of a length or count, at
// intersections, or where another layer crosses.
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_double.h"
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_input_table.h"
#include "geoprocessing/gp_long.h"
#include "geoprocessing/gp_one2many_function_base.h"

// Polyline input and output.
class GpSplitPolylinesFunctionBase : public GpOne2ManyFunctionBase {
protected:
    GpSplitPolylinesFunctionBase() { in_features_.add_geometry_type(esriGeometryPolyline); }
};

class GpSplitPolylinesFunction : public GpFunction<GpSplitPolylinesFunction, GpSplitPolylinesFunctionBase> {
public:
    enum GpSplitMethod { AT_VERTICES = 1, BY_LENGTH = 2, EQUAL_SEGMENTS = 3, AT_INTERSECTIONS = 4, BY_LAYER = 5 };
    static const gputils::EnumParamItemDef<GpSplitMethod> splitMethodParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpSplitPolylinesFunction();

private:
    gputils::GpEnum<GpSplitMethod> split_method_;
    gputils::GpDouble interval_;
    gputils::GpLong seg_count_;
    gputils::GpDouble tolerance_;
    gputils::GpInputTable split_layer_;
    gputils::GpBoolean split_use_selection_;
};
