#include "geoprocessing/gp_features2centroids_function.h"

#include "geoprocessing/gp_not_available.h"
#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpFeatures2CentroidsFunction::descriptor{L"Features2Centroids", 12137, 12138,
                                                                  gputils::ids::category_feature_conversions, 30019};

const gputils::EnumParamItemDef<GpFeatures2CentroidsFunction::SourcePointType>
    GpFeatures2CentroidsFunction::sourcePointParam_Items[] = {
        {L"CENTER_POINT", CENTER_POINT}, {L"FROM_POINT", FROM_POINT}, {L"TO_POINT", TO_POINT},
        {L"LABEL_POINT", LABEL_POINT},   {nullptr, CENTER_POINT},
};

namespace {
const gp_tool_registrar registrar(GpFeatures2CentroidsFunction::descriptor,
                                  create_gp_tool<GpFeatures2CentroidsFunction>);
}

GpFeatures2CentroidsFunction::GpFeatures2CentroidsFunction()
    : source_point_(L"source_point", velkor::load_string(12520), esriGPParameterTypeOptional, sourcePointParam_Items,
                    CENTER_POINT)
{
    in_features_.add_geometry_type(esriGeometryMultipoint);
    in_features_.add_geometry_type(esriGeometryPolyline);
    in_features_.add_geometry_type(esriGeometryPolygon);
    source_point_.offer(CENTER_POINT);
    source_point_.set_pre_validation_action(
        std::make_unique<gputils::GpParameterMemFunAction<GpFeatures2CentroidsFunction>>(
            this, &GpFeatures2CentroidsFunction::offer_source_points));
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(source_point_);
}

void GpFeatures2CentroidsFunction::run_conversion(vp_type&, velkor::ProgressTracker&, ITable*, IFeatureClass*,
                                                  const std::vector<int>&, const std::wstring&)
{
    gputils::throw_not_available(Name());
}

void GpFeatures2CentroidsFunction::offer_source_points(vp_type& vp)
{
    source_point_.clear_offered();
    source_point_.offer(CENTER_POINT);
    if (in_features_.has_value(vp))
        if (IFeatureClassPtr input = in_features_.get_feature_class(vp)) {
            if (input->ShapeType() == esriGeometryPolyline) {
                source_point_.offer(FROM_POINT);
                source_point_.offer(TO_POINT);
            } else if (input->ShapeType() == esriGeometryPolygon) {
                source_point_.offer(LABEL_POINT);
            }
        }
    source_point_.rebuild_domain(vp);
}
