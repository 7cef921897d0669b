#include "geoprocessing/gp_split_polylines_function_base.h"

#include "geoprocessing/gp_not_available.h"

GpSplitPolylinesFunctionBase::GpSplitPolylinesFunctionBase()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
}

esriGeometryType GpSplitPolylinesFunctionBase::output_shape_type(esriGeometryType)
{
    return esriGeometryPolyline;
}

void GpSplitPolylinesFunctionBase::run_conversion(vp_type&, velkor::ProgressTracker&, ITable*, IFeatureClass*,
                                                  const std::vector<int>&, const std::wstring&)
{
    gputils::throw_not_available(Name());
}
