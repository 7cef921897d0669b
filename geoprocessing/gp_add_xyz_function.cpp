/*
 * Sets up the base tool to write X, Y and Z as numbers, and registers it under its descriptor.
 */
#include "geoprocessing/gp_add_xyz_function.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpAddXYZFunction::descriptor{L"AddXYZ", res::str::add_xyz_tool_title,
                                                      res::str::add_xyz_tool_description,
                                                      res::str::category_table_operations, 30010};

namespace {
const gp_tool_registrar registrar(GpAddXYZFunction::descriptor, create_gp_tool<GpAddXYZFunction>);
}

GpAddXYZFunction::GpAddXYZFunction()
{
    for (auto* field : {&x_field_, &y_field_, &z_field_}) {
        // Existing fields of either floating-point type are accepted, while the base requests new
        // ones as double.
        field->add_field_type(esriFieldTypeSingle);
        field->add_field_type(esriFieldTypeDouble);
    }
    register_parameters(true);
}
