/*
 * Registers the tool that builds polygons from polylines. A static registrar pairs the descriptor
 * with a factory, and the constructor admits polyline layers before it calls register_parameters.
 */
#include "geoprocessing/gp_polylines2polygon_function.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpPolylines2PolygonFunction::descriptor{
    L"Polylines2Polygon", res::str::polylines2polygon_tool_title, res::str::polylines2polygon_tool_description,
    res::str::category_feature_conversions, 30004};

namespace {
const gp_tool_registrar registrar(GpPolylines2PolygonFunction::descriptor, create_gp_tool<GpPolylines2PolygonFunction>);
}

GpPolylines2PolygonFunction::GpPolylines2PolygonFunction()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
    register_parameters();
}
