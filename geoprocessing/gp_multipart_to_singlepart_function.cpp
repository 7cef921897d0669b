/*
 * Splits multipart shapes into one feature per part by setting up a Multipart2SinglepartConverter
 * and running it. run_conversion hands over the input, the output table, the field sources and the
 * name of the source id field, all before run, and reads the converter's finding afterwards.
 */
#include "geoprocessing/gp_multipart_to_singlepart_function.h"

#include "geoprocessing/gp_converter_input.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpMultipart2SinglepartFunction::descriptor{
    L"Multipart2Singlepart", res::str::multipart2singlepart_tool_title, res::str::multipart2singlepart_tool_description,
    res::str::category_feature_conversions, 30014};

namespace {
const gp_tool_registrar registrar(GpMultipart2SinglepartFunction::descriptor,
                                  create_gp_tool<GpMultipart2SinglepartFunction>);
}

GpMultipart2SinglepartFunction::GpMultipart2SinglepartFunction()
{
    // These types can hold several parts; a plain point cannot.
    in_features_.add_geometry_type(esriGeometryMultipoint);
    in_features_.add_geometry_type(esriGeometryPolyline);
    in_features_.add_geometry_type(esriGeometryPolygon);
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(id_field_name_);
}

esriGeometryType GpMultipart2SinglepartFunction::output_shape_type(esriGeometryType input_shape_type)
{
    // Splitting a multipoint leaves single points, while lines and polygons keep their type.
    return input_shape_type == esriGeometryMultipoint ? esriGeometryPoint : input_shape_type;
}

void GpMultipart2SinglepartFunction::run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable*,
                                                    IFeatureClass* output, const std::vector<int>& field_sources,
                                                    const std::wstring& id_field_name)
{
    // The input comes from the parameter and not from the table argument, so that a layer's
    // selection comes along.
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    Multipart2SinglepartConverter converter(input, gputils::has_selection(input), nullptr);
    converter.source_id_field_name = id_field_name;
    converter.set_output_table(ITablePtr(com::query<ITable>(output)));
    converter.field_map.assign(field_sources.begin(), field_sources.end());
    converter.run(tracker);
    // The flag is read after run, which goes through the shapes. Input with single parts only is
    // no failure: the tool ends normally with a warning.
    if (!converter.multipart_found)
        tracker.report_warning(L"'" + in_features_.display_name() + L"' doesn't contain multipart shapes");
}
