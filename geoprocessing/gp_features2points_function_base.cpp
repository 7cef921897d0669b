#include "geoprocessing/gp_features2points_function_base.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "geoprocessing/gp_not_available.h"

namespace {
constexpr unsigned invalid_interval = 16041;
}

GpFeatures2PointsFunctionBase::GpFeatures2PointsFunctionBase()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
    in_features_.add_geometry_type(esriGeometryPolygon);
}

int GpFeatures2PointsFunctionBase::point_count(vp_type&)
{
    return 1;
}

double GpFeatures2PointsFunctionBase::point_distance(vp_type&, ITable*)
{
    return 1.0;
}

void GpFeatures2PointsFunctionBase::run_conversion(vp_type& vp, velkor::ProgressTracker&, ITable* input, IFeatureClass*,
                                                   const std::vector<int>&, const std::wstring&)
{
    point_mode(vp);
    point_count(vp);
    if (point_distance(vp, input) <= 0.0)
        throw velkor::exception(velkor::load_string(invalid_interval));
    gputils::throw_not_available(Name());
}
