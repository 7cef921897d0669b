#pragma once
// Field lookups, field-name rules and the texts of the field checker's
// name errors.
#include <string>

#include "platform/geodatabase/field.h"
#include "platform/geodatabase/field_checker.h"

namespace utils {

// Texts of the string table for a table-name or field-name check result.
std::wstring table_name_error_text(int error);
// Unknown values read "Unknown field name error type:<value>".
std::wstring field_name_error_text(int error);

// A letter, then letters, digits and "_" only (ASCII); not longer than
// max_length unless that is 0.
bool is_valid_field_name(const std::wstring& name, unsigned max_length = 0);

// Index of the first field of the type at or after `start`; -1 when there
// is none or no field set.
long find_field_by_type(IFields* fields, esriFieldType type, long start = 0);

// Names of the geometry-derived fields that geodatabases keep for
// themselves ("Shape_Area", "Shape.Len", ... and "Shape"), ignoring case.
bool is_shape_measure_name(const std::wstring& name);
// Gives the field (name and alias) a name that no field of `output` has:
// the name itself, else the name followed by 0, 1, ...; a shape measure
// name always gets a number, so "Shape_Area" becomes "Shape_Area0".
void make_unique_field_name(IFields* output, IFieldEdit* field);

}  // namespace utils
