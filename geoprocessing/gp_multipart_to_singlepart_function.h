#pragma once
// Convert Multipart Shapes to Single Parts: one output feature per part.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_one2many_function_base.h"

class GpMultipart2SinglepartFunction : public GpFunction<GpMultipart2SinglepartFunction, GpOne2ManyFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpMultipart2SinglepartFunction();
    // Parts of multipoints are points; other shapes keep their type.
    esriGeometryType output_shape_type(esriGeometryType input_shape_type) override;
    void run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input, IFeatureClass* output,
                        const std::vector<int>& field_sources, const std::wstring& id_field_name) override;
};
