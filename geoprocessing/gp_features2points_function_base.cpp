/*
 * Runs the points converter for tools that differ in their mode, count and distance. A derived
 * tool answers these through three virtual methods, and run_conversion collects the answers before
 * it starts the converter. Count and distance have defaults, so a tool overrides just what its
 * mode needs.
 */
#include "geoprocessing/gp_features2points_function_base.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "geoprocessing/gp_converter_input.h"
#include "operations/shape/features2points_converter.h"
#include "res/string_ids.h"

namespace {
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
    // Has to be above 0: run_conversion checks the distance in every mode, also for tools that
    // have no interval.
    return 1.0;
}

void GpFeatures2PointsFunctionBase::run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input,
                                                   IFeatureClass* output, const std::vector<int>& field_sources,
                                                   const std::wstring& id_field_name)
{
    const ConverterInput source = gputils::converter_input(vp, in_features_);
    Features2PointsConverter converter(source, gputils::has_selection(source), nullptr);
    converter.source_id_field_name = id_field_name;
    converter.set_output_table(ITablePtr(com::query<ITable>(output)));
    converter.field_map.assign(field_sources.begin(), field_sources.end());
    const int mode = point_mode(vp);
    const int count = point_count(vp);
    const double distance = point_distance(vp, input);
    // Thrown before the converter runs; Execute turns the exception into an error message of the
    // run.
    if (distance <= 0.0)
        throw velkor::exception(velkor::load_string(res::str::invalid_interval));
    converter.point_category_code = mode;
    converter.point_number = count;
    converter.point_interval = distance;
    converter.run(tracker);
}
