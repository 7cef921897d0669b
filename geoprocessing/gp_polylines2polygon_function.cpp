#include "geoprocessing/gp_polylines2polygon_function.h"

#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpPolylines2PolygonFunction::descriptor{L"Polylines2Polygon", 12107, 12108,
                                                                 gputils::ids::category_feature_conversions, 30004};

namespace {
const gp_tool_registrar registrar(GpPolylines2PolygonFunction::descriptor, create_gp_tool<GpPolylines2PolygonFunction>);
}

GpPolylines2PolygonFunction::GpPolylines2PolygonFunction()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
    register_parameters();
}
