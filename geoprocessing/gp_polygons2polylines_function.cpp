#include "geoprocessing/gp_polygons2polylines_function.h"

#include "geoprocessing/gp_not_available.h"
#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpPolygons2PolylinesFunction::descriptor{L"Polygons2Polylines", 12129, 12130,
                                                                  gputils::ids::category_feature_conversions, 30015};

const gputils::EnumParamItemDef<GpPolygons2PolylinesFunction::GpSplitPolylinesMethods>
    GpPolygons2PolylinesFunction::splitPolylinesMethodParam_Items[] = {
        {L"Create one adjacent polyline, transferring left and right FIDs", ONE_ADJACENT},
        {L"Create two adjacent polylines, dublicating attributes", TWO_ADJACENT},
        {nullptr, ONE_ADJACENT},
};

namespace {
const gp_tool_registrar registrar(GpPolygons2PolylinesFunction::descriptor,
                                  create_gp_tool<GpPolygons2PolylinesFunction>);
}

GpPolygons2PolylinesFunction::GpPolygons2PolylinesFunction()
    : id_field_name_(L"id_field_name", velkor::load_string(12526), esriGPParameterTypeOptional),
      split_polyline_(L"split_polyline", velkor::load_string(12551), esriGPParameterTypeOptional),
      split_method_(L"split_method", velkor::load_string(12544), esriGPParameterTypeOptional,
                    splitPolylinesMethodParam_Items, ONE_ADJACENT)
{
    in_features_.add_geometry_type(esriGeometryPolygon);
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(id_field_name_);
    add_parameter(split_polyline_);
    add_parameter(split_method_);
}

void GpPolygons2PolylinesFunction::validate_values(vp_type& vp)
{
    split_method_.set_enabled(vp, split_polyline_.is_message_ok(vp) && split_polyline_.get_bool(vp));
}

// The boundaries are traced by the converter of the geometry subsystem,
// which this build does not hold yet.
void GpPolygons2PolylinesFunction::execute(vp_type&, velkor::ProgressTracker&)
{
    gputils::throw_not_available(Name());
}
