/*
 * Runs the smoothing converter for a derived tool. The derived class supplies algorithm and level
 * of detail through virtual calls, while the caller of run_conversion supplies the output class,
 * the field sources and the id field name.
 */
#include "geoprocessing/gp_smooth_polylines_function_base.h"

#include "geoprocessing/gp_converter_input.h"
#include "operations/shape/polyline_smooth_converter.h"

GpSmoothPolylinesFunctionBase::GpSmoothPolylinesFunctionBase()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
}

esriGeometryType GpSmoothPolylinesFunctionBase::output_shape_type(esriGeometryType)
{
    return esriGeometryPolyline;
}

void GpSmoothPolylinesFunctionBase::run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable*,
                                                   IFeatureClass* output, const std::vector<int>& field_sources,
                                                   const std::wstring& id_field_name)
{
    // The table argument is left unnamed because the input is built again from the parameter
    // itself, and this input is then asked whether it has a selection. Everything the converter
    // needs has to be set before run.
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    PolylineSmoothConverter converter(input, gputils::has_selection(input), nullptr);
    converter.source_id_field_name = id_field_name;
    converter.set_output_table(ITablePtr(com::query<ITable>(output)));
    converter.field_map.assign(field_sources.begin(), field_sources.end());
    converter.algorithm =
        smoothing_algorithm(vp) == 1 ? PolylineSmoothConverter::BSplines : PolylineSmoothConverter::BezierSplines;
    converter.level_of_detail = static_cast<std::int32_t>(level_of_detail(vp));
    converter.run(tracker);
}
