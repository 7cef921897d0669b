/*
 * Registers the tool that builds polygons from points. A static registrar pairs the descriptor
 * with a factory for the class, and the constructor admits point and multipoint layers before it
 * calls register_parameters.
 */
#include "geoprocessing/gp_points2polygon_function.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpPoints2PolygonFunction::descriptor{L"Points2Polygon", res::str::points2polygon_tool_title,
                                                              res::str::points2polygon_tool_description,
                                                              res::str::category_feature_conversions, 30002};

namespace {
const gp_tool_registrar registrar(GpPoints2PolygonFunction::descriptor, create_gp_tool<GpPoints2PolygonFunction>);
}

GpPoints2PolygonFunction::GpPoints2PolygonFunction()
{
    in_features_.add_geometry_type(esriGeometryPoint);
    in_features_.add_geometry_type(esriGeometryMultipoint);
    register_parameters();
}
