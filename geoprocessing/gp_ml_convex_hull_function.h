#pragma once
// Convex Hull Multiple: one hull around the features of several layers,
// optionally buffered, as the one feature of a new polygon feature class.
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_measure_unit.h"
#include "geoprocessing/gp_multi_value.h"
#include "geoprocessing/gp_output_de_feature_class.h"

class GpMLConvexHullFunction : public GpFunction<GpMLConvexHullFunction, GpFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpMLConvexHullFunction();
    // The inputs' vertices, projected into the coordinate system of the last
    // input, into one hull.
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

    bool detailed_hull(vp_type& vp);
    // The buffer size in the units of the spatial reference (as entered
    // without one); 0.0 when none is given.
    double buffer_distance(vp_type& vp, ISpatialReference* spatial_reference);
    esriGeometryType output_geometry_type() const { return esriGeometryPolygon; }

private:
    gputils::GpMultiValue in_features_;
    gputils::GpOutputDEFeatureClass out_feature_class_;
    gputils::GpBoolean detailed_hull_;
    gputils::GpMeasureUnit buffer_size_;
};
