#pragma once
// Convert Polygons to Polylines: polygon boundaries as polylines, shared
// boundaries optionally split between neighbours.
#include <vector>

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
    esriGeometryType output_geometry_type() const { return esriGeometryPolyline; }

private:
    // 0 every boundary, 1 shared boundaries once with LEFT_FID and
    // RIGHT_FID, 2 shared boundaries once per neighbour.
    int conversion_mode(vp_type& vp);
    void convert(vp_type& vp, velkor::ProgressTracker& tracker, IFeatureClass* output, int mode,
                 const std::wstring& id_field_name);

    gputils::GpString id_field_name_;
    gputils::GpBoolean split_polyline_;
    gputils::GpEnum<GpSplitPolylinesMethods> split_method_;
    // Per field of the created class, the input field it copies (-1: none).
    std::vector<int> field_map_;
};
