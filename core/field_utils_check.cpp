/*
 * Runs the geodatabase field checker over field sets and table names and hands back its verdict
 * with the corrections. The path versions open the workspace of the dataset's folder and pass it
 * to the workspace versions. validate_fields turns the error list into text by looking up each
 * error's index in both the given and the corrected fields.
 */
#include "core/field_utils_check.h"

#include "core/field_utils.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "core/workspace_utils_path.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"

namespace utils {
namespace {

IFieldCheckerPtr checker_for(IWorkspace* workspace)
{
    IFieldCheckerPtr checker = gdb::new_field_checker();
    checker->putref_ValidateWorkspace(workspace);
    return checker;
}

IWorkspacePtr workspace_of_folder(const std::wstring& dataset_path)
{
    // An error while opening is not handled here; check_output_fields catches a _com_error from it
    // and goes on without a workspace.
    return IWorkspacePtr(open_workspace(dir_name(dataset_path)));
}

}  // namespace

bool run_field_checker(IWorkspace* workspace, IFields* fields, IEnumFieldErrorPtr& errors, IFieldsPtr& corrected_fields)
{
    IFieldCheckerPtr checker = checker_for(workspace);
    // The verdict is read from `errors`, so a list left from an earlier call must not survive into
    // this one.
    errors = nullptr;
    corrected_fields = nullptr;
    checker->Validate(fields, errors, corrected_fields);
    return !errors;
}

bool validate_fields_at_path(const std::wstring& dataset_path, IFields* fields, IEnumFieldErrorPtr& errors,
                             IFieldsPtr& corrected_fields)
{
    return run_field_checker(workspace_of_folder(dataset_path), fields, errors, corrected_fields);
}

bool validate_table_name(const std::wstring& table_name, IWorkspace* workspace, std::wstring& corrected_name,
                         esriTableNameErrorType& error)
{
    std::wstring fixed;
    error = checker_for(workspace)->ValidateTableName(table_name, fixed);
    // Filled for a valid name too, so callers must go by the return value and not by whether there
    // is a text.
    corrected_name = ansi_wstring(fixed);
    return error == esriNoTableNameError;
}

bool validate_table_path(const std::wstring& dataset_path, std::wstring& corrected_path, esriTableNameErrorType& error)
{
    const std::wstring folder = dir_name(dataset_path);
    std::wstring corrected_name;
    const bool valid =
        validate_table_name(file_name(dataset_path, false), workspace_of_folder(dataset_path), corrected_name, error);
    corrected_path = detail::join_path(folder, corrected_name);
    return valid;
}

std::wstring validate_fields(IWorkspace* workspace, IFields* fields, IFieldsPtr& corrected_fields, long unreported)
{
    IEnumFieldErrorPtr errors;
    if (run_field_checker(workspace, fields, errors, corrected_fields))
        return {};
    std::wstring report;
    errors->Reset();
    while (IFieldErrorPtr error = errors->Next()) {
        const long index = error->FieldIndex();
        // An empty report does not prove that nothing changed: when field 3 has the only error and
        // `unreported` is 3, the result is "" as well. The default of -1 matches no field.
        if (index == unreported)
            continue;
        // Reading both sets at one index relies on the corrected fields having the same order as
        // the given ones.
        report += velkor::load_string(res::str::field_utils_check_bad_field) + L" '" + fields->Field(index)->Name() +
            L"' (" + field_name_error_text(error->FieldError()) + L")";
        report += L"\n" + velkor::load_string(res::str::field_utils_check_corrected_field) + L" '" +
            corrected_fields->Field(index)->Name() + L"'\n";
    }
    return report;
}

std::wstring check_output_fields(const std::wstring& output_path, IFields* fields, IFieldsPtr& corrected_fields)
{
    // Stays null when opening fails with a _com_error, which selects the general rules. Other
    // exceptions reach the caller.
    IWorkspacePtr workspace;
    try {
        workspace = workspace_of_folder(output_path);
    } catch (const _com_error&) {
        // A folder that is no workspace yet is checked by the general rules.
    }
    return validate_fields(workspace, fields, corrected_fields);
}

}  // namespace utils
