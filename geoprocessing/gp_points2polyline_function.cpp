/*
 * Registers the tool that joins points into polylines. A static registrar pairs the descriptor
 * with a factory, and the constructor admits point and multipoint layers before it calls
 * register_parameters.
 */
#include "geoprocessing/gp_points2polyline_function.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpPoints2PolylineFunction::descriptor{L"Points2Polyline", res::str::points2polyline_tool_title,
                                                               res::str::points2polyline_tool_description,
                                                               res::str::category_feature_conversions, 30003};

namespace {
const gp_tool_registrar registrar(GpPoints2PolylineFunction::descriptor, create_gp_tool<GpPoints2PolylineFunction>);
}

GpPoints2PolylineFunction::GpPoints2PolylineFunction()
{
    in_features_.add_geometry_type(esriGeometryPoint);
    in_features_.add_geometry_type(esriGeometryMultipoint);
    register_parameters();
}

// Overrides the base's virtual so that the output is a polyline class.
esriGeometryType GpPoints2PolylineFunction::output_geometry_type()
{
    return esriGeometryPolyline;
}
