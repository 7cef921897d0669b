/*
 * Gives the settings code its own names for the string ids in res/string_ids.h. The configuration
 * constructors pass such an id, instead of a text, to add_group and to functions like make_bool
 * and make_enum. Each constant is a plain alias, so a number is changed in the resource header and
 * followed here when the code is rebuilt, and a name that is gone there stops the build. The order
 * of the lines has no effect on the ids. A few constants stand for the start of a whole run of
 * strings, and those depend on the order in the string table.
 */
#pragma once
// String-table ids of the settings' labels, descriptions, group titles and
// enumeration items.

#include "res/string_ids.h"

namespace velkor::config::ids {

// Shared labels.
inline constexpr unsigned add_data_to_cur_map = res::str::add_data_to_cur_map;
// Labels gxTableType, which OutputTableCompConfig adds for itself and for the classes derived from
// it. Rewording the string therefore affects the table tools and the feature class tools alike.
inline constexpr unsigned default_output_storage_type = res::str::default_output_storage_type;
// Labels the on/off setting of OutputFeatureClassCompConfig. The id create_spatial_index_choice
// further down is a separate one, so the two strings can be worded apart.
inline constexpr unsigned create_spatial_index = res::str::create_spatial_index;
// Labels appendIdField in both SmoothPolylinesConfig and SplitPolylinesConfig, so the string has
// to suit either tool.
inline constexpr unsigned add_id_field = res::str::add_id_field;
// The alias drops the setting_ prefix of the resource name, as several aliases below do. Search
// the resource header for the name on the right-hand side, not for the alias.
inline constexpr unsigned id_field_name = res::str::setting_id_field_name;
inline constexpr unsigned show_result_after_processing = res::str::show_result_after_processing;
inline constexpr unsigned show_summary_page = res::str::show_summary_page;
inline constexpr unsigned field_name = res::str::field_name;
inline constexpr unsigned field_name_in_attribute_table = res::str::field_name_in_attribute_table;
// This id and the next two label the settings of Shapes2CentroidsConfig. Each goes with an info id
// further down, such as multipoint_centroid_info. The two are paired in the constructor's calls,
// not here.
inline constexpr unsigned multipoint_point = res::str::multipoint_point;
inline constexpr unsigned polyline_point = res::str::polyline_point;
inline constexpr unsigned polygon_point = res::str::polygon_point;
inline constexpr unsigned output_projection = res::str::output_projection;
inline constexpr unsigned warning_if_field_exists = res::str::warning_if_field_exists;

// Enumeration items.
inline constexpr unsigned center_point = res::str::text_center_point;
inline constexpr unsigned from_point = res::str::text_from_point;
inline constexpr unsigned to_point = res::str::text_to_point;
inline constexpr unsigned label_point = res::str::text_label_point;
inline constexpr unsigned mode_dms = res::str::mode_dms;
inline constexpr unsigned mode_ddm = res::str::mode_ddm;
// Start of a run of 13 ids, in which a unit's text is found by adding its number: esriMeters is 9,
// which gives 17309. The run must stay unbroken and in the order of the enumeration, since a
// string inserted in the middle would shift the names of the later units.
inline constexpr unsigned unknown_units = res::str::unknown_units;  // 17300-17312: esriUnits 0-12
inline constexpr unsigned fishnet_current_extent = res::str::fishnet_current_extent;
inline constexpr unsigned fishnet_layer_extent = res::str::fishnet_layer_extent;
inline constexpr unsigned fishnet_selected_features_extent = res::str::fishnet_selected_features_extent;
inline constexpr unsigned fishnet_selected_graphics_extent = res::str::fishnet_selected_graphics_extent;
inline constexpr unsigned fishnet_custom_extent = res::str::fishnet_custom_extent;
inline constexpr unsigned fishnet_polygon = res::str::fishnet_polygon;
inline constexpr unsigned fishnet_polyline = res::str::fishnet_polyline;
inline constexpr unsigned index_numbers_from_0 = res::str::index_numbers_from_0;
inline constexpr unsigned index_numbers_from_1 = res::str::index_numbers_from_1;
inline constexpr unsigned index_letters = res::str::index_letters;
inline constexpr unsigned grid_raster = res::str::grid_raster;
inline constexpr unsigned tiff_raster = res::str::tiff_raster;
inline constexpr unsigned imagine_raster = res::str::imagine_raster;
inline constexpr unsigned bound_current_extent = res::str::bound_current_extent;
inline constexpr unsigned bound_selected_graphics = res::str::bound_selected_graphics;
inline constexpr unsigned bound_selected_features = res::str::bound_selected_features;
inline constexpr unsigned alt_absolute = res::str::alt_absolute;
inline constexpr unsigned alt_clamped_to_ground = res::str::alt_clamped_to_ground;
inline constexpr unsigned alt_relative_to_ground = res::str::alt_relative_to_ground;
inline constexpr unsigned alt_meters = res::str::alt_meters;
inline constexpr unsigned alt_feet = res::str::alt_feet;
inline constexpr unsigned table_shapefile = res::str::table_shapefile;
inline constexpr unsigned table_geodatabase = res::str::table_geodatabase;
// This id and the next two name three outcomes, one more than the BoolProperty labelled by
// create_spatial_index can hold.
inline constexpr unsigned index_do_not_create = res::str::index_do_not_create;
inline constexpr unsigned index_always_create = res::str::index_always_create;
inline constexpr unsigned index_if_source_has_one = res::str::index_if_source_has_one;
inline constexpr unsigned area_current_extent = res::str::area_current_extent;
inline constexpr unsigned area_selected_graphics = res::str::area_selected_graphics;
inline constexpr unsigned area_selected_features = res::str::area_selected_features;
inline constexpr unsigned source_visible_layers = res::str::source_visible_layers;
inline constexpr unsigned source_all_layers = res::str::source_all_layers;
inline constexpr unsigned source_selected_layers = res::str::source_selected_layers;
inline constexpr unsigned source_chosen_layer = res::str::source_chosen_layer;
inline constexpr unsigned points_all = res::str::points_all;
inline constexpr unsigned points_ends = res::str::points_ends;
inline constexpr unsigned points_fixed_number = res::str::points_fixed_number;
inline constexpr unsigned points_fixed_interval = res::str::points_fixed_interval;
// The smoothing_ prefix exists only on this side; the resource names are bezier_splines and
// b_splines. The setting starts at number 0, but the place of a line in this list does not decide
// which item that is.
inline constexpr unsigned smoothing_bezier = res::str::bezier_splines;
inline constexpr unsigned smoothing_b_splines = res::str::b_splines;
// Five ways to split, for use beside SplitMethod, which starts at number 1. A further line here
// would only name a string; it would not add an item to the property.
inline constexpr unsigned split_at_vertices = res::str::split_at_vertices;
inline constexpr unsigned split_into_segments = res::str::split_into_segments;
inline constexpr unsigned split_into_equal_segments = res::str::split_into_equal_segments;
inline constexpr unsigned split_at_intersections = res::str::split_at_intersections;
inline constexpr unsigned split_by_layer = res::str::split_by_layer;

// Create Fishnet.
inline constexpr unsigned fishnet_extent = res::str::fishnet_extent;
inline constexpr unsigned fishnet_extent_info = res::str::fishnet_extent_info;
inline constexpr unsigned fishnet_geometry_type = res::str::fishnet_geometry_type;
inline constexpr unsigned transparent_polygons = res::str::transparent_polygons;
inline constexpr unsigned grid_columns = res::str::grid_columns;
// This id, add_index_columns and columns_index_style each have a counterpart for rows below. The
// ids are separate, so rewording one side leaves the other as it was.
inline constexpr unsigned use_count_columns = res::str::use_count_columns;
// A name this general relies on the ids:: qualifier that the constructors write. With
// using-directives for both this namespace and std, a bare count could be ambiguous with the
// algorithm std::count.
inline constexpr unsigned count = res::str::count;
inline constexpr unsigned add_index_columns = res::str::add_index_columns;
inline constexpr unsigned index_style = res::str::index_style;
inline constexpr unsigned columns_index_style = res::str::columns_index_style;
inline constexpr unsigned index_field_name = res::str::index_field_name;
inline constexpr unsigned invert_index = res::str::invert_index;
inline constexpr unsigned grid_rows = res::str::grid_rows;
inline constexpr unsigned use_count_rows = res::str::use_count_rows;
inline constexpr unsigned add_index_rows = res::str::add_index_rows;
inline constexpr unsigned rows_index_style = res::str::rows_index_style;

// Identity, KML import, feature conversions.
inline constexpr unsigned source_id_field = res::str::setting_source_id_field;
inline constexpr unsigned add_field = res::str::add_field;
inline constexpr unsigned overlay_id_field = res::str::overlay_id_field;
inline constexpr unsigned import_within_dataframe = res::str::import_within_dataframe;
inline constexpr unsigned include_z = res::str::include_z;
inline constexpr unsigned keep_name = res::str::keep_name;
inline constexpr unsigned keep_description = res::str::keep_description;
inline constexpr unsigned use_input_features_order = res::str::setting_use_input_features_order;
inline constexpr unsigned split_adjacent_polylines = res::str::setting_split_adjacent_polylines;
inline constexpr unsigned point_category = res::str::point_category;
inline constexpr unsigned extract_first_point = res::str::extract_first_point;
inline constexpr unsigned extract_last_point = res::str::extract_last_point;
inline constexpr unsigned equidistant_points_number = res::str::equidistant_points_number;
// Shapes2CentroidsConfig passes this id twice to add_group, so one string has to read well in both
// places.
inline constexpr unsigned centroid_locations = res::str::centroid_locations;
// This id and the next two go to make_enum as the fourth argument, after the starting number. The
// calls for SplitMethod and smoothingAlgorithm leave it out, so an enumeration can do without an
// info string.
inline constexpr unsigned multipoint_centroid_info = res::str::multipoint_centroid_info;
inline constexpr unsigned polyline_centroid_info = res::str::polyline_centroid_info;
inline constexpr unsigned polygon_centroid_info = res::str::polygon_centroid_info;
inline constexpr unsigned smoothing_algorithm = res::str::setting_smoothing_algorithm;
// Labels a number limited to 50 to 500. If the string mentions the range, it has to change
// together with the call in SmoothPolylinesConfig.
inline constexpr unsigned level_of_detail = res::str::setting_level_of_detail;
inline constexpr unsigned split_method = res::str::setting_split_method;
inline constexpr unsigned segment_count = res::str::segment_count;
// Labels SegInterval. The string may be reworded freely, but the registry name in
// SplitPolylinesConfig must stay, or values already stored under it are no longer found.
inline constexpr unsigned segment_length = res::str::segment_length;
inline constexpr unsigned split_using_selected = res::str::split_using_selected;

// Table-output tools.
inline constexpr unsigned total_contour_values = res::str::total_contour_values;
inline constexpr unsigned z_field_name = res::str::z_field_name;
inline constexpr unsigned id_field_group = res::str::id_field_group;
inline constexpr unsigned text_field_group = res::str::text_field_group;
inline constexpr unsigned add_text_field = res::str::add_text_field;
inline constexpr unsigned text_field_name = res::str::text_field_name;
inline constexpr unsigned statistics_show_result = res::str::statistics_show_result;
inline constexpr unsigned save_result = res::str::save_result;
inline constexpr unsigned summary_detailed = res::str::summary_detailed;
inline constexpr unsigned fields_properties = res::str::fields_properties;
inline constexpr unsigned hide_unselected_properties = res::str::hide_unselected_properties;
inline constexpr unsigned hide_unselected_properties_info = res::str::hide_unselected_properties_info;
inline constexpr unsigned statistics = res::str::statistics;
inline constexpr unsigned hide_unselected_statistics = res::str::hide_unselected_statistics;
inline constexpr unsigned hide_unselected_statistics_info = res::str::hide_unselected_statistics_info;
inline constexpr unsigned property_field_name_info = res::str::property_field_name_info;
inline constexpr unsigned add_property_info = res::str::add_property_info;
inline constexpr unsigned statistic_field_name_info = res::str::statistic_field_name_info;
inline constexpr unsigned add_statistic_info = res::str::add_statistic_info;
// A translation has to keep the %1 marker, or the inserted text has no place to go. It may move
// the marker to suit its word order. The same holds for the next string.
inline constexpr unsigned add_property_format = res::str::add_property_format;  // "Add %1"
inline constexpr unsigned add_statistic_format = res::str::add_statistic_format;  // "Add %1"
// Labels and descriptions of the field properties (kinds 1-10) and of the
// statistics (kinds 1-11): label, description pairs.
inline constexpr unsigned field_property_texts = res::str::field_property_texts;
// Eleven kinds make 22 ids here. Each block has its own start, so a kind number must be used with
// the right one: kind 11 exists here but not among the field properties.
inline constexpr unsigned statistic_texts = res::str::statistic_texts;
inline constexpr unsigned cannot_turn_off_both = res::str::cannot_turn_off_both;
inline constexpr unsigned field_name_not_allowed = res::str::field_name_not_allowed;
inline constexpr unsigned field_name_duplicate = res::str::field_name_duplicate;

// Other components.
inline constexpr unsigned x_coordinate = res::str::x_coordinate;
inline constexpr unsigned add_coordinate = res::str::add_coordinate;
inline constexpr unsigned y_coordinate = res::str::y_coordinate;
inline constexpr unsigned z_coordinate = res::str::z_coordinate;
inline constexpr unsigned only_for_3d = res::str::only_for_3d;
inline constexpr unsigned point_locations = res::str::point_locations;
inline constexpr unsigned point_locations_info = res::str::point_locations_info;
inline constexpr unsigned convert_angular_units_mode = res::str::convert_angular_units_mode;
inline constexpr unsigned field_names_must_differ = res::str::field_names_must_differ;
inline constexpr unsigned enable_auto_save = res::str::enable_auto_save;
inline constexpr unsigned auto_save_period = res::str::auto_save_period;
inline constexpr unsigned auto_save_period_too_short = res::str::auto_save_period_too_short;
inline constexpr unsigned polylines = res::str::polylines;
inline constexpr unsigned calculate = res::str::calculate;
inline constexpr unsigned calculate_length = res::str::calculate_length;
inline constexpr unsigned polygons = res::str::polygons;
inline constexpr unsigned perimeter = res::str::perimeter;
inline constexpr unsigned calculate_perimeter = res::str::calculate_perimeter;
inline constexpr unsigned area = res::str::area;
inline constexpr unsigned calculate_area = res::str::calculate_area;
inline constexpr unsigned acres = res::str::acres;
inline constexpr unsigned calculate_acres = res::str::calculate_acres;
inline constexpr unsigned hectares = res::str::hectares;
inline constexpr unsigned calculate_hectares = res::str::calculate_hectares;
inline constexpr unsigned default_output_units = res::str::default_output_units;
inline constexpr unsigned min_grid_size = res::str::min_grid_size;
// Separate from add_data_to_cur_map, which labels addDataToCurMap in the table output settings, so
// rewording that string does not change this one.
inline constexpr unsigned add_result_to_current_map = res::str::add_result_to_current_map;
inline constexpr unsigned default_output_raster_format = res::str::default_output_raster_format;
inline constexpr unsigned show_labels = res::str::show_labels;
inline constexpr unsigned use_extraction_boundaries = res::str::use_extraction_boundaries;
inline constexpr unsigned default_boundaries = res::str::default_boundaries;
inline constexpr unsigned extrude = res::str::extrude;
inline constexpr unsigned extrude_by_field = res::str::extrude_by_field;
inline constexpr unsigned default_altitude_value = res::str::default_altitude_value;
inline constexpr unsigned altitude_mode = res::str::altitude_mode;
inline constexpr unsigned altitude_units = res::str::altitude_units;
inline constexpr unsigned create_spatial_index_choice = res::str::create_spatial_index_choice;
inline constexpr unsigned extraction_area = res::str::extraction_area;
inline constexpr unsigned extraction_source = res::str::extraction_source;
inline constexpr unsigned clip_features = res::str::clip_features;
inline constexpr unsigned project_output_data = res::str::project_output_data;
inline constexpr unsigned show_joins = res::str::show_joins;
inline constexpr unsigned open_in_new_window = res::str::open_in_new_window;
inline constexpr unsigned show_hidden_fields = res::str::show_hidden_fields;
// This id and the next two label the settings of ShowDirectionsConfig. They are added without a
// group, so each string must be clear without a title above it.
inline constexpr unsigned arrow_symbol_size = res::str::arrow_symbol_size;
inline constexpr unsigned arrow_interval = res::str::arrow_interval;
inline constexpr unsigned arrow_color = res::str::arrow_color;
// The five ids from here on are used together in ShowNodesConfig: this one and the info go to
// add_group, and the other three label the style, size and colour in that group.
inline constexpr unsigned simple_marker_symbol = res::str::simple_marker_symbol;
inline constexpr unsigned simple_marker_symbol_info = res::str::simple_marker_symbol_info;
inline constexpr unsigned simple_style = res::str::simple_style;
inline constexpr unsigned simple_size = res::str::simple_size;
inline constexpr unsigned simple_color = res::str::simple_color;
// The same set of five for the second group. A wording meant for both groups has to be changed in
// both sets.
inline constexpr unsigned special_marker_symbol = res::str::special_marker_symbol;
inline constexpr unsigned special_marker_symbol_info = res::str::special_marker_symbol_info;
inline constexpr unsigned special_style = res::str::special_style;
inline constexpr unsigned special_size = res::str::special_size;
inline constexpr unsigned special_color = res::str::special_color;
// Labels the single switch that StartEditingConfig adds.
inline constexpr unsigned set_selectable_only_layer = res::str::set_selectable_only_layer;
inline constexpr unsigned check_new_version = res::str::check_new_version;
inline constexpr unsigned check_period = res::str::check_period;
inline constexpr unsigned check_period_too_short = res::str::check_period_too_short;

}  // namespace velkor::config::ids
