/*
 * Holds the rules for function codes and geometry choices: their names, which of them suit a field
 * or shape type, and what type the output gets. The functions keep no state and work on plain
 * integers, which the wizard stores and passes back in. Names depend on position, so the string
 * resources and the short code table must stay in code order.
 */
#include "dialogs/aggregate_functions.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "res/string_ids.h"

namespace velkor::aggregate {
namespace {

}  // namespace

// Relies on consecutive string IDs: code 4 loads first_function_name + 3. A code out of range
// gives an empty string.
std::wstring display_name(int code)
{
    return code >= fun_first && code <= fun_std_deviation ? load_string(res::str::first_function_name + code - 1)
                                                          : std::wstring();
}

std::wstring short_code(int code)
{
    static const wchar_t* const codes[] = {L"fst", L"lst", L"cnt", L"sum", L"avg", L"min", L"max", L"var", L"dev"};
    return code >= fun_first && code <= fun_std_deviation ? codes[code - 1] : L"";
}

// Code 4 on field AREA gives sum_AREA.
std::wstring default_output_name(int code, const std::wstring& field_name)
{
    return short_code(code) + L"_" + field_name;
}

// The order of each list is its own and differs from the code order; average comes before sum, for
// instance. Types not listed, object IDs among them, get no functions.
std::vector<int> offered_functions(esriFieldType type)
{
    switch (type) {
    case esriFieldTypeSmallInteger:
    case esriFieldTypeInteger:
    case esriFieldTypeSingle:
    case esriFieldTypeDouble:
        return {fun_first, fun_last, fun_count, fun_avg, fun_sum, fun_variance, fun_std_deviation, fun_max, fun_min};
    case esriFieldTypeString:
    case esriFieldTypeDate: return {fun_first, fun_last, fun_count, fun_max, fun_min};
    case esriFieldTypeBlob: return {fun_first, fun_last, fun_count};
    default: return {};
    }
}

// Accepts object IDs, which offered_functions does not; build_output_schema turns them into
// integers.
bool is_groupable(esriFieldType type)
{
    switch (type) {
    case esriFieldTypeSmallInteger:
    case esriFieldTypeInteger:
    case esriFieldTypeSingle:
    case esriFieldTypeDouble:
    case esriFieldTypeString:
    case esriFieldTypeDate:
    case esriFieldTypeOID: return true;
    default: return false;
    }
}

esriFieldType output_type(int code, esriFieldType source_type)
{
    switch (code) {
    case fun_count: return esriFieldTypeInteger;
    case fun_sum:
        // Sums get a wider type than their source: two small integers of 30000 add up to 60000,
        // beyond the 32767 a 16-bit field holds.
        if (source_type == esriFieldTypeSingle)
            return esriFieldTypeDouble;
        return source_type == esriFieldTypeSmallInteger ? esriFieldTypeInteger : source_type;
    case fun_avg:
    case fun_variance:
    case fun_std_deviation: return esriFieldTypeDouble;
    // First, last, minimum and maximum return one of the source values, so the type carries over.
    default: return source_type;
    }
}

// Polygons get 0 to 3, polylines also 5, points and multipoints also 4 and 5.
std::vector<int> offered_geometry_choices(esriGeometryType shape_type)
{
    std::vector<int> choices{0};
    if (shape_type == esriGeometryNull)
        return choices;
    choices.insert(choices.end(), {1, 2, 3});
    if (shape_type == esriGeometryPoint || shape_type == esriGeometryMultipoint)
        choices.push_back(4);
    if (shape_type == esriGeometryPoint || shape_type == esriGeometryMultipoint || shape_type == esriGeometryPolyline)
        choices.push_back(5);
    return choices;
}

std::wstring geometry_choice_name(int choice)
{
    return choice >= 0 && choice <= 5 ? load_string(res::str::first_geometry_name + static_cast<unsigned>(choice))
                                      : std::wstring();
}

esriGeometryType output_geometry_type(int choice, esriGeometryType source_type)
{
    switch (choice) {
    // A group can merge several points, which a single point cannot hold.
    case 1: return source_type == esriGeometryPoint ? esriGeometryMultipoint : source_type;
    case 4: return esriGeometryPolyline;
    case 2:
    case 3:
    case 5: return esriGeometryPolygon;
    // Choice 0 has no geometry type, so callers must rule it out first.
    default: throw velkor::exception(load_string(res::str::internal_error));
    }
}

// Choices 1, 4 and 5 share mode 1, so the mode alone cannot tell them apart.
int geometry_mode(int choice)
{
    switch (choice) {
    case 2: return 2;
    case 3: return 3;
    case 1:
    case 4:
    case 5: return 1;
    default: return 0;
    }
}

}  // namespace velkor::aggregate
