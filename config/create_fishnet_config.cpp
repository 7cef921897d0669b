/*
 * Builds the fishnet settings in one pass: three ungrouped ones, then six for columns and six for
 * rows. Each is made with its default, handed to add and kept as a pointer in the matching member.
 * The number returned by add_group places the settings that pass it in that group, so a group is
 * created before its members.
 */
#include "config/create_fishnet_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

CreateFishnetConfig::CreateFishnetConfig()
{
    Extent = add(make_enum<FishnetExtentSourceProperty>(L"Extent", ids::fishnet_extent, 0, ids::fishnet_extent_info));
    GeometryType =
        add(make_enum<FishnetGeometryTypeProperty>(L"GeometryType", ids::fishnet_geometry_type, esriGeometryPolygon));
    transparentPolygons = add(make_bool(L"transparentPolygons", ids::transparent_polygons, true));
    const unsigned columns = add_group(ids::grid_columns, ids::grid_columns);
    useColsCount = add(make_bool(L"useColsCount", ids::use_count_columns, true), columns);
    ColumnCount = add(make_int(L"ColumnCount", ids::count, 10), columns);
    addColIndex = add(make_bool(L"addColIndex", ids::add_index_columns, true), columns);
    // The default 1 is an item's number, not its position: it selects index_numbers_from_0, while
    // numbering from 1 would be 3.
    colIndexStyle = add(
        make_enum<FishnetIndexStyleProperty>(L"colIndexStyle", ids::index_style, 1, ids::columns_index_style), columns);
    colIndexFieldName = add(make_string(L"colIndexFieldName", ids::index_field_name, L"X_INDEX"), columns);
    invertColsIndex = add(make_bool(L"invertColsIndex", ids::invert_index, false), columns);
    const unsigned rows = add_group(ids::grid_rows, ids::grid_rows);
    useRowsCount = add(make_bool(L"useRowsCount", ids::use_count_rows, true), rows);
    // Shares its label id with ColumnCount; the distinct names keep the two settings apart.
    RowCount = add(make_int(L"RowCount", ids::count, 10), rows);
    addRowIndex = add(make_bool(L"addRowIndex", ids::add_index_rows, true), rows);
    rowIndexStyle =
        add(make_enum<FishnetIndexStyleProperty>(L"rowIndexStyle", ids::index_style, 1, ids::rows_index_style), rows);
    rowIndexFieldName = add(make_string(L"rowIndexFieldName", ids::index_field_name, L"Y_INDEX"), rows);
    // Starts on, unlike invertColsIndex, so by default only the row index is inverted.
    invertRowsIndex = add(make_bool(L"invertRowsIndex", ids::invert_index, true), rows);
}

}  // namespace velkor::config
