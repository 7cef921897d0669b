#include "geoprocessing/gp_erase_features_function.h"

#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpEraseFeaturesFunction::descriptor{L"EraseFeatures", 12101, 12102,
                                                             gputils::ids::category_overlay_operations, 30001};

namespace {
const gp_tool_registrar registrar(GpEraseFeaturesFunction::descriptor, create_gp_tool<GpEraseFeaturesFunction>);
}

GpEraseFeaturesFunction::GpEraseFeaturesFunction()
{
    overlay_features_.set_name(L"erase_features");
    overlay_features_.set_display_name(velkor::load_string(12502));
    add_parameter(in_features_);
    add_parameter(overlay_features_);
    add_parameter(out_feature_class_);
}
