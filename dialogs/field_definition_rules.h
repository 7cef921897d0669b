#pragma once
// The rules the table structure page applies to field definitions: default
// values, reserved and unique names, lengths, precision and scale by type.
#include <functional>
#include <string>
#include <utility>

#include "platform/com/variant.h"
#include "platform/geodatabase/field.h"

namespace velkor::field_rules {

// The variant type that holds a value of the field type; VT_EMPTY for
// types without one.
VARTYPE variant_type_of(esriFieldType type);
// 0 for numbers, "" for text, the current time for dates; VT_EMPTY else.
VARIANT default_value(esriFieldType type);
// "Shape", "Shape_Area", "Shape_Length" in any case.
bool is_reserved_name(const std::wstring& name);
// The name, or the name with 0, 1, 2, ... appended, so that `taken` (an
// exact comparison) refuses it no more and it is not reserved.
std::wstring unique_name(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken);
// 50 for String and Blob, else 0.
long default_length(esriFieldType type);
// The precision range of a numeric type; {0, 0} for others.
std::pair<int, int> precision_range(esriFieldType type);
// The scale range for a precision.
std::pair<int, int> scale_range(int precision);
bool has_precision(esriFieldType type, int storage);
bool has_scale(esriFieldType type, int storage);
// Precision and scale a type change sets on folder storage (1).
std::pair<int, int> folder_precision_scale(esriFieldType type);
// The display name of a field type: "Short", "Integer", ...
std::wstring type_name(esriFieldType type);

}  // namespace velkor::field_rules
