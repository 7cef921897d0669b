/*
 * Checks field names against a table and deletes the fields under one edit session guard. The
 * deletion runs the same check itself, so a refused name or a table being edited stops it before
 * the guard is made.
 */
#include "operations/table/field_deletion.h"

#include "core/edit_session_guard.h"
#include "core/exception.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "res/string_ids.h"

namespace utils {

std::vector<std::wstring> undeletable_fields(ITable* table, const std::vector<std::wstring>& names)
{
    std::vector<std::wstring> refused;
    // Without a table there is nothing to look the names up in, so all of them are refused.
    if (!table)
        return names;
    IFieldsPtr fields = table->Fields();
    for (const std::wstring& name : names) {
        const long index = fields->FindField(name);
        IFieldPtr field = index >= 0 ? fields->Field(index) : nullptr;
        if (!field || field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry ||
            field->Required() || !field->Editable())
            refused.push_back(name);
    }
    return refused;
}

void delete_fields(ITable* table, const std::vector<std::wstring>& names)
{
    if (!table)
        throw _com_error(E_POINTER);
    if (const std::vector<std::wstring> refused = undeletable_fields(table, names); !refused.empty())
        throw velkor::exception(velkor::format_string_1(res::str::invalid_field, refused.front()));
    IDatasetPtr dataset{table};
    if (dataset && is_dataset_being_edited(dataset.get()))
        throw velkor::exception(velkor::load_string(res::str::stop_editing_the_table_before_deleting));
    IWorkspaceEditPtr edit{dataset ? dataset->Workspace() : nullptr};
    edit_session_guard guard(edit.get());
    for (const std::wstring& name : names) {
        // Fetched again for each name, because a deletion can shift the positions of the fields
        // behind it.
        IFieldsPtr fields = table->Fields();
        table->DeleteField(fields->Field(fields->FindField(name)).get());
    }
    // Reached only when all deletions returned; an exception leaves the flag unset on its way
    // through the guard.
    guard.commit = true;
}

}  // namespace utils
