#pragma once
// Splitting polylines into a new polyline feature class.
#include "geoprocessing/gp_one2many_function_base.h"

class GpSplitPolylinesFunctionBase : public GpOne2ManyFunctionBase {
public:
    esriGeometryType output_shape_type(esriGeometryType input_shape_type) override;
    void run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input, IFeatureClass* output,
                        const std::vector<int>& field_sources, const std::wstring& id_field_name) override;

    // 1 at every vertex, 2 pieces of a length, 3 equal pieces, 4 at the
    // input's intersections, 5 by a splitter layer.
    virtual int split_method(vp_type& vp) = 0;
    virtual double split_interval(vp_type& vp) = 0;
    virtual long split_segment_count(vp_type& vp) = 0;
    virtual double split_tolerance(vp_type& vp) = 0;
    // Null when no split layer is given.
    virtual IFeatureClassPtr split_layer_feature_class(vp_type& vp) = 0;
    virtual IUnknownPtr split_layer(vp_type& vp) = 0;
    virtual bool split_use_selection(vp_type& vp) = 0;

protected:
    GpSplitPolylinesFunctionBase();
};
