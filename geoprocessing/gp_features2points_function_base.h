#pragma once
// Tools that turn polylines and polygons into points: the points converter
// with the tool's mode, count and distance.
#include "geoprocessing/gp_one2many_function_base.h"

class GpFeatures2PointsFunctionBase : public GpOne2ManyFunctionBase {
public:
    void run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input, IFeatureClass* output,
                        const std::vector<int>& field_sources, const std::wstring& id_field_name) override;

    // 0 all vertices, 1 start, 2 end, 3 both ends, 4 a fixed number of
    // equidistant points, 5 points at a fixed interval.
    virtual int point_mode(vp_type& vp) = 0;
    virtual int point_count(vp_type& vp);
    // In the units of the input's spatial reference.
    virtual double point_distance(vp_type& vp, ITable* input);

protected:
    GpFeatures2PointsFunctionBase();
};
