/*
 * Registers the tool and sets the order of its parameters, which are inherited, as is the
 * processing, from GpMany2OneFunctionBase.
 */
#include "geoprocessing/gp_convex_hull_function.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpConvexHullFunction::descriptor{L"ConvexHull", res::str::convex_hull_tool_title,
                                                          res::str::convex_hull_tool_description,
                                                          res::str::category_data_management, 30007};

namespace {
const gp_tool_registrar registrar(GpConvexHullFunction::descriptor, create_gp_tool<GpConvexHullFunction>);
}

GpConvexHullFunction::GpConvexHullFunction()
{
    // The base members are registered here, so a change of order stays within this tool.
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(group_by_field_);
    add_parameter(detailed_hull_);
    add_parameter(buffer_size_);
}
