/*
 * Arranges the measurement settings in a tree two levels deep: lengths under polylines, and four
 * measurements in subgroups under polygons. Each measurement pairs a switch, on by default, with
 * the name of the field for its result. The unit and the warning switch apply to no single
 * measurement and sit at the root.
 */
#include "config/calc_tool_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

CalcToolConfig::CalcToolConfig()
{
    const unsigned polylines = add_group(ids::polylines, ids::polylines);
    // The switches share one label, so the enclosing group is what tells them apart in the tree;
    // only the last text id differs.
    calcLength = add(make_bool(L"calcLength", ids::calculate, true, ids::calculate_length), polylines);
    lengthFieldName =
        add(make_string(L"lengthFieldName", ids::field_name, L"Length", ids::field_name_in_attribute_table), polylines);
    const unsigned polygons = add_group(ids::polygons, ids::polygons);
    // Passing the polygons id as parent nests this group; without it the group would land at the
    // root. The parent must be added first, because its id is needed here.
    const unsigned perimeter = add_group(ids::perimeter, ids::perimeter, polygons);
    calcPerimeter = add(make_bool(L"calcPerimeter", ids::calculate, true, ids::calculate_perimeter), perimeter);
    perimeterFieldName =
        add(make_string(L"perimeterFieldName", ids::field_name, L"Perimeter", ids::field_name_in_attribute_table),
            perimeter);
    const unsigned area = add_group(ids::area, ids::area, polygons);
    calcArea = add(make_bool(L"calcArea", ids::calculate, true, ids::calculate_area), area);
    areaFieldName =
        add(make_string(L"areaFieldName", ids::field_name, L"Area", ids::field_name_in_attribute_table), area);
    const unsigned acres = add_group(ids::acres, ids::acres, polygons);
    calcAcres = add(make_bool(L"calcAcres", ids::calculate, true, ids::calculate_acres), acres);
    acresFieldName =
        add(make_string(L"acresFieldName", ids::field_name, L"Acres", ids::field_name_in_attribute_table), acres);
    const unsigned hectares = add_group(ids::hectares, ids::hectares, polygons);
    calcHectares = add(make_bool(L"calcHectares", ids::calculate, true, ids::calculate_hectares), hectares);
    hectaresFieldName = add(
        make_string(L"hectaresFieldName", ids::field_name, L"Hectares", ids::field_name_in_attribute_table), hectares);
    // Starts at the unknown unit, so no particular unit is preselected.
    outputUnits = add(make_enum<ESRIUnitsProperty>(L"outputUnits", ids::default_output_units, esriUnknownUnits));
    warnIfFieldExists = add(make_bool(L"warnIfFieldExists", ids::warning_if_field_exists, true));
}

}  // namespace velkor::config
