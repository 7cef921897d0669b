#include "geoprocessing/gp_update_polygon_features_function.h"

#include "geoprocessing/gp_not_available.h"
#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpUpdatePolygonFeaturesFunction::descriptor{L"UpdatePolygonFeatures", 12123, 12124,
                                                                     gputils::ids::category_overlay_operations, 30012};

namespace {
const gp_tool_registrar registrar(GpUpdatePolygonFeaturesFunction::descriptor,
                                  create_gp_tool<GpUpdatePolygonFeaturesFunction>);
}

GpUpdatePolygonFeaturesFunction::GpUpdatePolygonFeaturesFunction()
{
    overlay_features_.set_name(L"update_features");
    overlay_features_.set_display_name(velkor::load_string(12529));
    add_parameter(in_features_);
    add_parameter(overlay_features_);
    add_parameter(out_feature_class_);
}

GpOverlayOperationFunctionBase::MessageIds GpUpdatePolygonFeaturesFunction::message_ids() const
{
    return {15946, 15947, 15948, 15949, 15950, 15951, 15952, 15953};
}

IFieldsPtr GpUpdatePolygonFeaturesFunction::make_output_fields(vp_type&, const Sources& sources, IDatasetName* output,
                                                               FieldSources& field_sources)
{
    return make_input_copy_fields(sources.input_fields, sources.overlay_fields, output, field_sources);
}

void GpUpdatePolygonFeaturesFunction::convert(vp_type&, velkor::ProgressTracker&, const Sources&, IFeatureClass*,
                                              IFields*, const FieldSources&)
{
    gputils::throw_not_available(Name());
}
