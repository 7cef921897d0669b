#include "geoprocessing/gp_points2polygon_function.h"

#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpPoints2PolygonFunction::descriptor{L"Points2Polygon", 12103, 12104,
                                                              gputils::ids::category_feature_conversions, 30002};

namespace {
const gp_tool_registrar registrar(GpPoints2PolygonFunction::descriptor, create_gp_tool<GpPoints2PolygonFunction>);
}

GpPoints2PolygonFunction::GpPoints2PolygonFunction()
{
    in_features_.add_geometry_type(esriGeometryPoint);
    in_features_.add_geometry_type(esriGeometryMultipoint);
    register_parameters();
}
