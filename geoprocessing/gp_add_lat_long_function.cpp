/*
 * Sets up the base tool to write longitude and latitude as text, and registers it under its
 * descriptor. Leaving out the Z field is what switches the base to angle conversion and geographic
 * systems.
 */
#include "geoprocessing/gp_add_lat_long_function.h"

#include "res/string_ids.h"

const gp_tool_descriptor GpAddLatLongFunction::descriptor{L"Add_Lat_long", res::str::add_lat_long_tool_title,
                                                          res::str::add_lat_long_tool_description,
                                                          res::str::category_table_operations, 30011};

namespace {
const gp_tool_registrar registrar(GpAddLatLongFunction::descriptor, create_gp_tool<GpAddLatLongFunction>);
}

GpAddLatLongFunction::GpAddLatLongFunction()
{
    x_field_.set_name(L"longitude_field");
    x_field_.set_display_name(velkor::load_string(res::str::longitude_field));
    y_field_.set_name(L"latitude_field");
    y_field_.set_display_name(velkor::load_string(res::str::latitude_field));
    x_field_.add_field_type(esriFieldTypeString);
    y_field_.add_field_type(esriFieldTypeString);
    // Comes last, once the fields have their names and types.
    register_parameters(false);
}
