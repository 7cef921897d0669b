#include "geoprocessing/gp_features2points_function_base.h"

GpFeatures2PointsFunctionBase::GpFeatures2PointsFunctionBase()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
    in_features_.add_geometry_type(esriGeometryPolygon);
}
