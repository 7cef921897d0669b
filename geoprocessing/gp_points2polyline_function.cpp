#include "geoprocessing/gp_points2polyline_function.h"

#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpPoints2PolylineFunction::descriptor{L"Points2Polyline", 12105, 12106,
                                                               gputils::ids::category_feature_conversions, 30003};

namespace {
const gp_tool_registrar registrar(GpPoints2PolylineFunction::descriptor, create_gp_tool<GpPoints2PolylineFunction>);
}

GpPoints2PolylineFunction::GpPoints2PolylineFunction()
{
    in_features_.add_geometry_type(esriGeometryPoint);
    in_features_.add_geometry_type(esriGeometryMultipoint);
    register_parameters();
}

esriGeometryType GpPoints2PolylineFunction::output_geometry_type()
{
    return esriGeometryPolyline;
}
