#pragma once
// String-table ids of the settings' labels, descriptions, group titles and
// enumeration items.

namespace velkor::config::ids {

// Shared labels.
inline constexpr unsigned add_data_to_cur_map = 15114;
inline constexpr unsigned default_output_storage_type = 15115;
inline constexpr unsigned create_spatial_index = 15116;
inline constexpr unsigned add_id_field = 15112;
inline constexpr unsigned id_field_name = 15113;
inline constexpr unsigned show_result_after_processing = 15030;
inline constexpr unsigned show_summary_page = 15031;
inline constexpr unsigned field_name = 17355;
inline constexpr unsigned field_name_in_attribute_table = 17356;
inline constexpr unsigned multipoint_point = 15121;
inline constexpr unsigned polyline_point = 15123;
inline constexpr unsigned polygon_point = 15125;
inline constexpr unsigned output_projection = 17371;
inline constexpr unsigned warning_if_field_exists = 17430;

// Enumeration items.
inline constexpr unsigned center_point = 16407;
inline constexpr unsigned from_point = 16408;
inline constexpr unsigned to_point = 16409;
inline constexpr unsigned label_point = 16410;
inline constexpr unsigned mode_dms = 16561;
inline constexpr unsigned mode_ddm = 16562;
inline constexpr unsigned unknown_units = 17300;  // 17300-17312: esriUnits 0-12
inline constexpr unsigned fishnet_current_extent = 17313;
inline constexpr unsigned fishnet_layer_extent = 17314;
inline constexpr unsigned fishnet_selected_features_extent = 17315;
inline constexpr unsigned fishnet_selected_graphics_extent = 17316;
inline constexpr unsigned fishnet_custom_extent = 17317;
inline constexpr unsigned fishnet_polygon = 17318;
inline constexpr unsigned fishnet_polyline = 17319;
inline constexpr unsigned index_numbers_from_0 = 17339;
inline constexpr unsigned index_numbers_from_1 = 17340;
inline constexpr unsigned index_letters = 17341;
inline constexpr unsigned grid_raster = 10520;
inline constexpr unsigned tiff_raster = 10521;
inline constexpr unsigned imagine_raster = 10522;
inline constexpr unsigned bound_current_extent = 10530;
inline constexpr unsigned bound_selected_graphics = 10531;
inline constexpr unsigned bound_selected_features = 10532;
inline constexpr unsigned alt_absolute = 16570;
inline constexpr unsigned alt_clamped_to_ground = 16571;
inline constexpr unsigned alt_relative_to_ground = 16572;
inline constexpr unsigned alt_meters = 16567;
inline constexpr unsigned alt_feet = 16568;
inline constexpr unsigned table_shapefile = 10510;
inline constexpr unsigned table_geodatabase = 10511;
inline constexpr unsigned index_do_not_create = 17320;
inline constexpr unsigned index_always_create = 17321;
inline constexpr unsigned index_if_source_has_one = 17322;
inline constexpr unsigned area_current_extent = 17323;
inline constexpr unsigned area_selected_graphics = 17324;
inline constexpr unsigned area_selected_features = 17325;
inline constexpr unsigned source_visible_layers = 17326;
inline constexpr unsigned source_all_layers = 17327;
inline constexpr unsigned source_selected_layers = 17328;
inline constexpr unsigned source_chosen_layer = 17329;
inline constexpr unsigned points_all = 17330;
inline constexpr unsigned points_ends = 17331;
inline constexpr unsigned points_fixed_number = 17332;
inline constexpr unsigned points_fixed_interval = 17333;
inline constexpr unsigned smoothing_bezier = 10608;
inline constexpr unsigned smoothing_b_splines = 10609;
inline constexpr unsigned split_at_vertices = 17334;
inline constexpr unsigned split_into_segments = 17335;
inline constexpr unsigned split_into_equal_segments = 17336;
inline constexpr unsigned split_at_intersections = 17337;
inline constexpr unsigned split_by_layer = 17338;

// Create Fishnet.
inline constexpr unsigned fishnet_extent = 15040;
inline constexpr unsigned fishnet_extent_info = 17342;
inline constexpr unsigned fishnet_geometry_type = 15042;
inline constexpr unsigned transparent_polygons = 15044;
inline constexpr unsigned grid_columns = 15045;
inline constexpr unsigned use_count_columns = 17343;
inline constexpr unsigned count = 17344;
inline constexpr unsigned add_index_columns = 17345;
inline constexpr unsigned index_style = 17346;
inline constexpr unsigned columns_index_style = 17347;
inline constexpr unsigned index_field_name = 17348;
inline constexpr unsigned invert_index = 17349;
inline constexpr unsigned grid_rows = 15054;
inline constexpr unsigned use_count_rows = 17350;
inline constexpr unsigned add_index_rows = 17351;
inline constexpr unsigned rows_index_style = 17352;

// Identity, KML import, feature conversions.
inline constexpr unsigned source_id_field = 17353;
inline constexpr unsigned add_field = 17354;
inline constexpr unsigned overlay_id_field = 17357;
inline constexpr unsigned import_within_dataframe = 17358;
inline constexpr unsigned include_z = 17359;
inline constexpr unsigned keep_name = 17360;
inline constexpr unsigned keep_description = 17361;
inline constexpr unsigned use_input_features_order = 15117;
inline constexpr unsigned split_adjacent_polylines = 17362;
inline constexpr unsigned point_category = 15077;
inline constexpr unsigned extract_first_point = 15079;
inline constexpr unsigned extract_last_point = 15080;
inline constexpr unsigned equidistant_points_number = 15081;
inline constexpr unsigned centroid_locations = 17363;
inline constexpr unsigned multipoint_centroid_info = 17364;
inline constexpr unsigned polyline_centroid_info = 17365;
inline constexpr unsigned polygon_centroid_info = 17366;
inline constexpr unsigned smoothing_algorithm = 15247;
inline constexpr unsigned level_of_detail = 15248;
inline constexpr unsigned split_method = 17367;
inline constexpr unsigned segment_count = 17368;
inline constexpr unsigned segment_length = 17369;
inline constexpr unsigned split_using_selected = 17370;

// Table-output tools.
inline constexpr unsigned total_contour_values = 15038;
inline constexpr unsigned z_field_name = 15039;
inline constexpr unsigned id_field_group = 17372;
inline constexpr unsigned text_field_group = 17373;
inline constexpr unsigned add_text_field = 17374;
inline constexpr unsigned text_field_name = 17375;
inline constexpr unsigned statistics_show_result = 15179;
inline constexpr unsigned save_result = 15180;
inline constexpr unsigned summary_detailed = 15181;
inline constexpr unsigned fields_properties = 15182;
inline constexpr unsigned hide_unselected_properties = 15184;
inline constexpr unsigned hide_unselected_properties_info = 15185;
inline constexpr unsigned statistics = 15186;
inline constexpr unsigned hide_unselected_statistics = 15188;
inline constexpr unsigned hide_unselected_statistics_info = 15189;
inline constexpr unsigned property_field_name_info = 17376;
inline constexpr unsigned add_property_info = 17377;
inline constexpr unsigned statistic_field_name_info = 17378;
inline constexpr unsigned add_statistic_info = 17379;
inline constexpr unsigned add_property_format = 15192;   // "Add %1"
inline constexpr unsigned add_statistic_format = 15217;  // "Add %1"
// Labels and descriptions of the field properties (kinds 1-10) and of the
// statistics (kinds 1-11): label, description pairs.
inline constexpr unsigned field_property_texts = 17380;
inline constexpr unsigned statistic_texts = 17401;
inline constexpr unsigned cannot_turn_off_both = 15241;
inline constexpr unsigned field_name_not_allowed = 15242;
inline constexpr unsigned field_name_duplicate = 15243;

// Other components.
inline constexpr unsigned x_coordinate = 17423;
inline constexpr unsigned add_coordinate = 17424;
inline constexpr unsigned y_coordinate = 17425;
inline constexpr unsigned z_coordinate = 17426;
inline constexpr unsigned only_for_3d = 17427;
inline constexpr unsigned point_locations = 17428;
inline constexpr unsigned point_locations_info = 17429;
inline constexpr unsigned convert_angular_units_mode = 16563;
inline constexpr unsigned field_names_must_differ = 15017;
inline constexpr unsigned enable_auto_save = 16650;
inline constexpr unsigned auto_save_period = 16651;
inline constexpr unsigned auto_save_period_too_short = 16652;
inline constexpr unsigned polylines = 17431;
inline constexpr unsigned calculate = 17432;
inline constexpr unsigned calculate_length = 17433;
inline constexpr unsigned polygons = 17434;
inline constexpr unsigned perimeter = 17435;
inline constexpr unsigned calculate_perimeter = 17436;
inline constexpr unsigned area = 17437;
inline constexpr unsigned calculate_area = 17438;
inline constexpr unsigned acres = 17439;
inline constexpr unsigned calculate_acres = 17440;
inline constexpr unsigned hectares = 17441;
inline constexpr unsigned calculate_hectares = 17442;
inline constexpr unsigned default_output_units = 17443;
inline constexpr unsigned min_grid_size = 15063;
inline constexpr unsigned add_result_to_current_map = 15064;
inline constexpr unsigned default_output_raster_format = 15065;
inline constexpr unsigned show_labels = 16580;
inline constexpr unsigned use_extraction_boundaries = 16581;
inline constexpr unsigned default_boundaries = 16573;
inline constexpr unsigned extrude = 16574;
inline constexpr unsigned extrude_by_field = 16575;
inline constexpr unsigned default_altitude_value = 16576;
inline constexpr unsigned altitude_mode = 16577;
inline constexpr unsigned altitude_units = 16578;
inline constexpr unsigned create_spatial_index_choice = 17444;
inline constexpr unsigned extraction_area = 17445;
inline constexpr unsigned extraction_source = 17446;
inline constexpr unsigned clip_features = 17447;
inline constexpr unsigned project_output_data = 17448;
inline constexpr unsigned show_joins = 17449;
inline constexpr unsigned open_in_new_window = 16601;
inline constexpr unsigned show_hidden_fields = 15101;
inline constexpr unsigned arrow_symbol_size = 15244;
inline constexpr unsigned arrow_interval = 15245;
inline constexpr unsigned arrow_color = 15246;
inline constexpr unsigned simple_marker_symbol = 15166;
inline constexpr unsigned simple_marker_symbol_info = 15167;
inline constexpr unsigned simple_style = 15168;
inline constexpr unsigned simple_size = 15169;
inline constexpr unsigned simple_color = 15170;
inline constexpr unsigned special_marker_symbol = 15171;
inline constexpr unsigned special_marker_symbol_info = 15172;
inline constexpr unsigned special_style = 15173;
inline constexpr unsigned special_size = 15174;
inline constexpr unsigned special_color = 15175;
inline constexpr unsigned set_selectable_only_layer = 16566;
inline constexpr unsigned check_new_version = 17450;
inline constexpr unsigned check_period = 17451;
inline constexpr unsigned check_period_too_short = 16702;

}  // namespace velkor::config::ids
