#include "geoprocessing/gp_erase_features_function.h"

#include "geoprocessing/gp_not_available.h"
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

GpOverlayOperationFunctionBase::MessageIds GpEraseFeaturesFunction::message_ids() const
{
    return {15908, 15909, 15910, 15911, 0, 0, 15912, 15913};
}

IFieldsPtr GpEraseFeaturesFunction::make_output_fields(vp_type&, const Sources& sources, IDatasetName* output,
                                                       FieldSources& field_sources)
{
    return make_input_copy_fields(sources.input_fields, nullptr, output, field_sources);
}

void GpEraseFeaturesFunction::convert(vp_type&, velkor::ProgressTracker&, const Sources&, IFeatureClass*, IFields*,
                                      const FieldSources&)
{
    gputils::throw_not_available(Name());
}
