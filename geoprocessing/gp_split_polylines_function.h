/*
 * Adds the splitting parameters to the base class and answers its virtual calls from them. The
 * members are parameter definitions; the values of a run come in with each call, and
 * validate_values checks the count or the length before the run uses it.
 */
#pragma once
// Split Polylines: at vertices, into pieces of a length or count, at
// intersections, or where another layer crosses.
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_double.h"
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_input_table.h"
#include "geoprocessing/gp_long.h"
#include "geoprocessing/gp_split_polylines_function_base.h"

class GpSplitPolylinesFunction : public GpFunction<GpSplitPolylinesFunction, GpSplitPolylinesFunctionBase> {
public:
    // The numbers are part of the contract with the base class, which casts them unchanged to the
    // converter's own SplitMethod. Renumbering them here would select another way of splitting.
    enum GpSplitMethod { AT_VERTICES = 1, BY_LENGTH = 2, EQUAL_SEGMENTS = 3, AT_INTERSECTIONS = 4, BY_LAYER = 5 };
    static const gputils::EnumParamItemDef<GpSplitMethod> splitMethodParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpSplitPolylinesFunction();
    int split_method(vp_type& vp) override;
    double split_interval(vp_type& vp) override;
    long split_segment_count(vp_type& vp) override;
    double split_tolerance(vp_type& vp) override;
    IFeatureClassPtr split_layer_feature_class(vp_type& vp) override;
    IUnknownPtr split_layer(vp_type& vp) override;
    bool split_use_selection(vp_type& vp) override;
    void validate_values(vp_type& vp) override;

private:
    gputils::GpEnum<GpSplitMethod> split_method_;
    gputils::GpDouble interval_;
    gputils::GpLong seg_count_;
    gputils::GpDouble tolerance_;
    gputils::GpInputTable split_layer_;
    gputils::GpBoolean split_use_selection_;
};
