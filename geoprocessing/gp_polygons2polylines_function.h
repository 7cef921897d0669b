#pragma once
// Convert Polygons to Polylines: polygon boundaries as polylines, shared
// boundaries optionally split between neighbours.
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_convert_features_function_base.h"
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_string.h"

class GpPolygons2PolylinesFunction : public GpFunction<GpPolygons2PolylinesFunction, GpConvertFeaturesFunctionBase> {
public:
    enum GpSplitPolylinesMethods { ONE_ADJACENT = 0, TWO_ADJACENT = 1 };
    static const gputils::EnumParamItemDef<GpSplitPolylinesMethods> splitPolylinesMethodParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpPolygons2PolylinesFunction();
    // The split method counts only while splitting.
    void validate_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

private:
    gputils::GpString id_field_name_;
    gputils::GpBoolean split_polyline_;
    gputils::GpEnum<GpSplitPolylinesMethods> split_method_;
};
