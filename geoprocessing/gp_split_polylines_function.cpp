#include "geoprocessing/gp_split_polylines_function.h"

#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpSplitPolylinesFunction::descriptor{L"SplitPolylines", 12143, 12144,
                                                              gputils::ids::category_feature_conversions, 30022};

const gputils::EnumParamItemDef<GpSplitPolylinesFunction::GpSplitMethod>
    GpSplitPolylinesFunction::splitMethodParam_Items[] = {
        {L"Split polylines at all vertices", AT_VERTICES},
        {L"Split polylines into specified segments", BY_LENGTH},
        {L"Split polylines into equal segments", EQUAL_SEGMENTS},
        {L"Split polylines at intersections", AT_INTERSECTIONS},
        {L"Split polylines by another layer", BY_LAYER},
        {nullptr, AT_VERTICES},
};

namespace {
const gp_tool_registrar registrar(GpSplitPolylinesFunction::descriptor, create_gp_tool<GpSplitPolylinesFunction>);
}

GpSplitPolylinesFunction::GpSplitPolylinesFunction()
    : split_method_(L"split_method", velkor::load_string(12544), esriGPParameterTypeRequired, splitMethodParam_Items,
                    AT_VERTICES),
      interval_(L"interval", velkor::load_string(12547), esriGPParameterTypeOptional),
      seg_count_(L"seg_count", velkor::load_string(12545), esriGPParameterTypeOptional),
      tolerance_(L"tolerance", velkor::load_string(12549), esriGPParameterTypeOptional),
      split_layer_(L"split_layer", velkor::load_string(12548), esriGPParameterTypeOptional),
      split_use_selection_(L"split_use_selection", velkor::load_string(12546), esriGPParameterTypeOptional)
{
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(split_method_);
    add_parameter(interval_);
    add_parameter(seg_count_);
    add_parameter(tolerance_);
    add_parameter(split_layer_);
    add_parameter(split_use_selection_);
    add_parameter(id_field_name_);
}
