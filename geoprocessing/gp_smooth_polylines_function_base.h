#pragma once
// Smoothing polylines into a new polyline feature class.
#include "geoprocessing/gp_one2many_function_base.h"

class GpSmoothPolylinesFunctionBase : public GpOne2ManyFunctionBase {
public:
    esriGeometryType output_shape_type(esriGeometryType input_shape_type) override;
    void run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input, IFeatureClass* output,
                        const std::vector<int>& field_sources, const std::wstring& id_field_name) override;

    // 0 Bezier splines, 1 B-splines.
    virtual int smoothing_algorithm(vp_type& vp) = 0;
    // In percent.
    virtual long level_of_detail(vp_type& vp) = 0;

protected:
    GpSmoothPolylinesFunctionBase();
};
