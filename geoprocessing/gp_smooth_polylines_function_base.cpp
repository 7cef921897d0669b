#include "geoprocessing/gp_smooth_polylines_function_base.h"

#include "geoprocessing/gp_not_available.h"

GpSmoothPolylinesFunctionBase::GpSmoothPolylinesFunctionBase()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
}

esriGeometryType GpSmoothPolylinesFunctionBase::output_shape_type(esriGeometryType)
{
    return esriGeometryPolyline;
}

void GpSmoothPolylinesFunctionBase::run_conversion(vp_type&, velkor::ProgressTracker&, ITable*, IFeatureClass*,
                                                   const std::vector<int>&, const std::wstring&)
{
    gputils::throw_not_available(Name());
}
