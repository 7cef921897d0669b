#pragma once
// The aggregate functions the Aggregate wizard offers: codes, names, the
// functions each field type offers, and the type of their output fields.
#include <string>
#include <vector>

#include "platform/geodatabase/field.h"
#include "platform/geometry/geometry_type.h"

namespace velkor::aggregate {

inline constexpr int fun_none = 0;
inline constexpr int fun_first = 1;
inline constexpr int fun_last = 2;
inline constexpr int fun_count = 3;
inline constexpr int fun_sum = 4;
inline constexpr int fun_avg = 5;
inline constexpr int fun_min = 6;
inline constexpr int fun_max = 7;
inline constexpr int fun_variance = 8;
inline constexpr int fun_std_deviation = 9;

// "" for a code outside 1..9.
std::wstring display_name(int code);
std::wstring short_code(int code);
// "sum_POP" for Sum of POP.
std::wstring default_output_name(int code, const std::wstring& field_name);

// The functions a field of the type offers, in the order they are listed;
// empty for a type that is not aggregated.
std::vector<int> offered_functions(esriFieldType type);
// Fields that can group rows.
bool is_groupable(esriFieldType type);
esriFieldType output_type(int code, esriFieldType source_type);

// Geometry aggregation choices: 0 None, 1 Multipart, 2 Convex Hull,
// 3 Convex Hull (detailed), 4 Polyline, 5 Polygon.
std::vector<int> offered_geometry_choices(esriGeometryType shape_type);
std::wstring geometry_choice_name(int choice);
// The output shape type of a choice; throws velkor::exception for an unknown one.
esriGeometryType output_geometry_type(int choice, esriGeometryType source_type);
// The operator's geometry mode of a choice.
int geometry_mode(int choice);

}  // namespace velkor::aggregate
