/*
 * Lets the user choose which points of a line or boundary are kept, and passes that choice to the
 * base class's run_conversion as its mode.
 */
#include "geoprocessing/gp_features2points_function.h"

#include "res/string_ids.h"

const gp_tool_descriptor GpFeatures2PointsFunction::descriptor{L"Features2Points", res::str::features2points_tool_title,
                                                               res::str::features2points_tool_description,
                                                               res::str::category_feature_conversions, 30016};

// The table is handed over without a length; the entry with a null name marks its end and has to
// stay last.
const gputils::EnumParamItemDef<GpFeatures2PointsFunction::GpPointCategory>
    GpFeatures2PointsFunction::pointCategoryParam_Items[] = {
        {L"ALL", ALL}, {L"START", START}, {L"END", END}, {L"BOTH_ENDS", BOTH_ENDS}, {nullptr, ALL},
};

namespace {
const gp_tool_registrar registrar(GpFeatures2PointsFunction::descriptor, create_gp_tool<GpFeatures2PointsFunction>);
}

GpFeatures2PointsFunction::GpFeatures2PointsFunction()
    : point_type_(L"point_type", velkor::load_string(res::str::point_type), esriGPParameterTypeOptional,
                  pointCategoryParam_Items, ALL)
{
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(point_type_);
    add_parameter(id_field_name_);
}

int GpFeatures2PointsFunction::point_mode(vp_type& vp)
{
    // The enum value is itself the converter's mode, so BOTH_ENDS gives 3. Renumbering the enum
    // would select other points.
    return point_type_.get_enum(vp);
}
