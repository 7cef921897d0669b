#include "geoprocessing/gp_ml_convex_hull_function.h"

#include "geoprocessing/gp_not_available.h"
#include "geoprocessing/gp_string_ids.h"
#include "platform/geoprocessing/gp_data_types.h"

const gp_tool_descriptor GpMLConvexHullFunction::descriptor{L"MultiLayerConvexHull", 12145, 12146,
                                                            gputils::ids::category_data_management, 30023};

namespace {
const gp_tool_registrar registrar(GpMLConvexHullFunction::descriptor, create_gp_tool<GpMLConvexHullFunction>);
}

GpMLConvexHullFunction::GpMLConvexHullFunction()
    : in_features_(L"in_features", velkor::load_string(12501), esriGPParameterTypeRequired),
      out_feature_class_(L"out_feature_class", velkor::load_string(12503), esriGPParameterTypeRequired,
                         esriGPParameterDirectionOutput),
      detailed_hull_(L"detailed_hull", velkor::load_string(12512), esriGPParameterTypeOptional, L"DETAILED_HULL",
                     L"CONVEX_HULL"),
      buffer_size_(L"buffer_size", velkor::load_string(12511), esriGPParameterTypeOptional)
{
    in_features_.set_member_data_type(gp::new_feature_layer_type());
    buffer_size_.add_dependency(L"in_features");
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(detailed_hull_);
    add_parameter(buffer_size_);
}

// The hull is traced by the hull builders of the geometry subsystem, which
// this build does not hold yet.
void GpMLConvexHullFunction::execute(vp_type&, velkor::ProgressTracker&)
{
    gputils::throw_not_available(Name());
}
