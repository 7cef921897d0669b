/*
 * Names string-table entries as compile-time numbers, so that code picks a text by constant and
 * not by a bare number. The constants stand in ascending blocks, one in the 12000s, one from 15962
 * and one from 16001. A number is the link to the entry in the string table, so changing it here
 * alone makes the same name load a different text or none.
 */
#pragma once
// String-table ids of the geoprocessing texts.

namespace gputils::ids {

inline constexpr unsigned category_feature_conversions = 12001;
inline constexpr unsigned category_overlay_operations = 12002;
inline constexpr unsigned category_data_management = 12003;
inline constexpr unsigned category_table_operations = 12004;
inline constexpr unsigned output_projection = 12401;

// The numbers in this block have gaps, for example between 15965 and 15970. Keep each number as it
// is when adding a constant and do not close the gaps, because renumbering would break the link to
// the table.
inline constexpr unsigned value_required_while_set = 15962;
inline constexpr unsigned projected_or_geographic_required = 15963;
inline constexpr unsigned at_least_one_field = 15964;
inline constexpr unsigned or_third_field = 15965;
inline constexpr unsigned parameters_not_valid = 15970;
inline constexpr unsigned polyline_intersections = 15971;
inline constexpr unsigned cannot_delete_output = 15972;
inline constexpr unsigned execution_cancelled = 15974;
inline constexpr unsigned internal_error = 15975;
inline constexpr unsigned invalid_number_of_parameters = 15976;
inline constexpr unsigned hull_too_small = 15992;
inline constexpr unsigned hull_without_vertices = 15993;

// This block starts at 16001 and has gaps too, such as 16010 to 16015.
inline constexpr unsigned invalid_parameter = 16001;
inline constexpr unsigned invalid_data_type = 16002;
inline constexpr unsigned value_required = 16003;
inline constexpr unsigned validation_cancelled = 16004;
inline constexpr unsigned internal_validation_error = 16005;
inline constexpr unsigned dataset_does_not_exist = 16006;
inline constexpr unsigned dataset_being_edited = 16007;
inline constexpr unsigned invalid_dataset_name = 16008;
inline constexpr unsigned dataset_already_exists = 16009;
inline constexpr unsigned output_same_as_input = 16010;
inline constexpr unsigned field_does_not_exist = 16015;
inline constexpr unsigned field_already_exists = 16016;
inline constexpr unsigned field_not_editable = 16017;
inline constexpr unsigned invalid_field_type = 16018;
inline constexpr unsigned invalid_long_value = 16023;
inline constexpr unsigned invalid_double_value = 16024;
inline constexpr unsigned not_spatial_reference = 16028;
inline constexpr unsigned invalid_shape_type = 16033;
inline constexpr unsigned feature_class_z_values = 16034;
inline constexpr unsigned word_not = 16035;
inline constexpr unsigned feature_class_m_values = 16036;
inline constexpr unsigned project_data_needs_reference = 16046;
inline constexpr unsigned factory_name = 16051;

}  // namespace gputils::ids
