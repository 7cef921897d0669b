/*
 * Declares a tool that splits shapes into parts: its descriptor, its parameters, the shapes it
 * takes and the shape type it gives. The conversion step does no work and ends in an error that
 * names the tool.
 */
#include "geoprocessing/gp_multipart2singlepart_function.h"

#include "geoprocessing/gp_not_available.h"
#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpMultipart2SinglepartFunction::descriptor{L"Multipart2Singlepart", 12127, 12128,
                                                                    gputils::ids::category_feature_conversions, 30014};

namespace {
const gp_tool_registrar registrar(GpMultipart2SinglepartFunction::descriptor,
                                  create_gp_tool<GpMultipart2SinglepartFunction>);
}

GpMultipart2SinglepartFunction::GpMultipart2SinglepartFunction()
{
    // Plain points are left out, as a point has a single part.
    in_features_.add_geometry_type(esriGeometryMultipoint);
    in_features_.add_geometry_type(esriGeometryPolyline);
    in_features_.add_geometry_type(esriGeometryPolygon);
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(id_field_name_);
}

esriGeometryType GpMultipart2SinglepartFunction::output_shape_type(esriGeometryType input_shape_type)
{
    // A part of a multipoint is one point, so the type changes; a part of a polyline or polygon
    // keeps it.
    return input_shape_type == esriGeometryMultipoint ? esriGeometryPoint : input_shape_type;
}

void GpMultipart2SinglepartFunction::run_conversion(vp_type&, velkor::ProgressTracker&, ITable*, IFeatureClass*,
                                                    const std::vector<int>&, const std::wstring&)
{
    gputils::throw_not_available(Name());
}
