#pragma once
// Field and table names checked against the rules of a target workspace,
// and the report of what had to change.
#include <string>

#include "platform/geodatabase/field_checker.h"

namespace utils {

// Runs a field checker bound to the workspace (none: the general rules)
// over the fields. The corrected fields are always returned; true when the
// checker found nothing.
bool run_field_checker(IWorkspace* workspace, IFields* fields, IEnumFieldErrorPtr& errors,
                       IFieldsPtr& corrected_fields);
// The same with the workspace of the dataset path's folder (open_workspace).
bool validate_fields_at_path(const std::wstring& dataset_path, IFields* fields, IEnumFieldErrorPtr& errors,
                             IFieldsPtr& corrected_fields);

// The checker's table-name test; true when the name has no error.
bool validate_table_name(const std::wstring& table_name, IWorkspace* workspace, std::wstring& corrected_name,
                         esriTableNameErrorType& error);
// The same for the last component of a full dataset path; the corrected
// path keeps the folder.
bool validate_table_path(const std::wstring& dataset_path, std::wstring& corrected_path, esriTableNameErrorType& error);

// "" when the checker found nothing, else one block per changed field:
// "Bad field: '<name>' (<reason>)\nCorrected field: '<new name>'\n". The
// field at `unreported` is corrected but left out of the text (its caller
// names it in words of its own).
std::wstring validate_fields(IWorkspace* workspace, IFields* fields, IFieldsPtr& corrected_fields,
                             long unreported = -1);
// validate_fields with the workspace of the output path's folder; without
// one the general rules apply.
std::wstring check_output_fields(const std::wstring& output_path, IFields* fields, IFieldsPtr& corrected_fields);

}  // namespace utils
