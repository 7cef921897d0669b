/*
 * Sets up the options for adding coordinate fields and checks them as a whole. The constructor
 * registers each property through add(), which gives ownership to the base class and returns the
 * raw pointer kept in the member. Each axis gets its own group, and validate() then compares the
 * three names across those groups.
 */
#include "config/add_xy_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"
#include "core/resource_text.h"

namespace velkor::config {

AddXYConfig::AddXYConfig()
{
    const unsigned x = add_group(ids::x_coordinate, ids::x_coordinate);
    addX = add(make_bool(L"addX", ids::add_coordinate, true), x);
    xCoordFieldName =
        add(make_string(L"xCoordFieldName", ids::field_name, L"X", ids::field_name_in_attribute_table), x);
    const unsigned y = add_group(ids::y_coordinate, ids::y_coordinate);
    addY = add(make_bool(L"addY", ids::add_coordinate, true), y);
    yCoordFieldName =
        add(make_string(L"yCoordFieldName", ids::field_name, L"Y", ids::field_name_in_attribute_table), y);
    const unsigned z = add_group(ids::z_coordinate, ids::z_coordinate);
    addZ = add(make_bool(L"addZ", ids::add_coordinate, true), z);
    zCoordFieldName =
        add(make_string(L"zCoordFieldName", ids::field_name, L"Z", ids::field_name_in_attribute_table), z);
    // Placed in the Z group, so the option tree shows it beside the switch for the Z field.
    onlyFor3D = add(make_bool(L"onlyFor3D", ids::only_for_3d, true), z);
    const unsigned locations = add_group(ids::point_locations, ids::point_locations_info);
    MultipointPoint =
        add(make_enum<CentroidPointLocationProperty>(L"MultipointPoint", ids::multipoint_point, 1u), locations);
    PolylinePoint =
        add(make_enum<CentroidPolylineLocationProperty>(L"PolylinePoint", ids::polyline_point, 1u), locations);
    PolygonPoint = add(make_enum<CentroidPolygonLocationProperty>(L"PolygonPoint", ids::polygon_point, 1u), locations);
    // No parent is passed here or below, so these nodes hang directly under the root.
    warnIfFieldExists = add(make_bool(L"warnIfFieldExists", ids::warning_if_field_exists, true));
    ConvertAngularUnitsMode =
        add(make_enum<XYCalculatorModeProperty>(L"ConvertAngularUnitsMode", ids::convert_angular_units_mode, 0));
}

std::wstring AddXYConfig::validate() const
{
    // The checks of single properties come first, and their message wins over the comparison
    // below.
    std::wstring message = CompConfig::validate();
    if (!message.empty())
        return message;
    const std::wstring& x = xCoordFieldName->value();
    const std::wstring& y = yCoordFieldName->value();
    const std::wstring& z = zCoordFieldName->value();
    // Three comparisons cover each pair: the names X, Y, X fail on the second one, while the
    // defaults X, Y, Z pass.
    if (x == y || x == z || y == z)
        return load_string(ids::field_names_must_differ);
    return {};
}

}  // namespace velkor::config
