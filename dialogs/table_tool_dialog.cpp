/*
 * Base for tool dialogs that take a layer or a stand-alone table: it keeps the ID field controls
 * in step and carries out OK as a chain of steps meant to run inside run_ok. A step reports
 * failure by throwing, so later steps can rely on the earlier ones having succeeded. field_map
 * ties the chain together: build_output_fields fills it, put_new_field changes it along with the
 * field list, and create_output marks its final entries. Positions in the map and in the field
 * list must therefore stay parallel. create_output has to come last because it closes the dialog.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "dialogs/table_tool_dialog.h"

#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/map_access_path.h"
#include "core/output_dataset.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Blank text gives an empty string; otherwise both ends are cut. For "  ID " the first kept
// position is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

table_tool_dlg_base::table_tool_dlg_base(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* layer_filter,
                                         const utils::filter_pred<IStandaloneTablePtr>* table_filter)
    : simple_tool_dlg_base(resource_id, parent, document_, layer_filter, table_filter, 3)
{
    on_command(res::shared_controls::add_id, BN_CLICKED, [this] { on_add_id_clicked(); });
}

bool table_tool_dlg_base::OnInitDialog()
{
    simple_tool_dlg_base::OnInitDialog();
    id_edit_.SubclassDlgItem(res::shared_controls::id_name, *this);
    SetDlgItemText(res::shared_controls::id_name, id_field_name);
    CheckDlgButton(res::shared_controls::add_id, add_id_field ? BST_CHECKED : BST_UNCHECKED);
    // This reads the tick box back into add_id_field, so the box must already be set from that
    // member or the preset choice would be lost.
    on_add_id_clicked();
    return true;
}

void table_tool_dlg_base::on_add_id_clicked()
{
    add_id_field = IsDlgButtonChecked(res::shared_controls::add_id) == BST_CHECKED;
    EnableDlgItem(res::shared_controls::id_name, add_id_field);
}

bool table_tool_dlg_base::output_is_feature_class() const
{
    // The conversion queries for the feature class interface and gives null for a plain table.
    return IFeatureClassPtr(input_layer_or_table()) != nullptr;
}

// Catches everything, a cancelled question included. Because closing the dialog is the last act of
// create_output, a throw from any step before that leaves it open for another try.
void table_tool_dlg_base::run_ok(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (...) {
        show_handler_failure(res::str::handler_com_error, L"\n", res::str::handler_unknown_exception);
        // The table reference is released before the staged output is reset, since that reset
        // deletes a dataset that was not kept.
        output_feature_class = nullptr;
        staged_output = {};
        field_map.clear();
    }
}

// With the box cleared the edit is not read, so blank text is no error then. id_field_name changes
// only once the trimmed text has passed the blank check.
void table_tool_dlg_base::read_id_field_name()
{
    if (!add_id_field)
        return;
    const std::wstring name = trimmed(GetDlgItemText(res::shared_controls::id_name));
    if (name.empty())
        throw exception(load_string(res::str::fc_output_dialogs_id_field_name_is_not_specified));
    id_field_name = name;
}

void table_tool_dlg_base::check_output_path()
{
    const std::wstring& path = child.output_path();
    if (path.empty())
        throw exception(load_string(res::str::simple_tool_output_please_specify_output_storage));
    // The chosen layer's data, or the stand-alone table itself.
    ITablePtr input = input_layer_or_table();
    // The input's path is compared in both forms that get_dataset_path gives, and a match with
    // either one refuses the output.
    if (utils::same_data_path(path, utils::get_dataset_path(IUnknownPtr(input).get(), true)) ||
        utils::same_data_path(path, utils::get_dataset_path(IUnknownPtr(input).get(), false)))
        throw exception(load_string(res::str::simple_tool_output_source_and_output_storages_must_be));
    // A null workspace skips the edit test, but the writability check below still runs.
    IFeatureWorkspacePtr workspace = utils::open_workspace(utils::dir_name(path));
    if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get()))
        throw exception(load_string(res::str::simple_tool_output_cannot_create_output_storage_in_workspace));
    utils::refuse_unwritable_output(path);
}

IFieldsEditPtr table_tool_dlg_base::build_output_fields()
{
    field_map.clear();
    ITablePtr input = input_layer_or_table();
    if (!input)
        throw _com_error(E_POINTER);
    // Stays empty for a stand-alone table, so a shape type is passed on only for feature class
    // input.
    std::optional<esriGeometryType> geometry;
    if (IFeatureClassPtr feature_class{input})
        geometry = feature_class->ShapeType();
    IFieldsPtr fields = utils::create_output_fields(input->Fields().get(), child.output_kind, geometry, &field_map);
    if (!fields)
        throw _com_error(E_POINTER);
    return IFieldsEditPtr(fields);
}

IFieldEditPtr table_tool_dlg_base::new_integer_field(const std::wstring& name)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(esriFieldTypeInteger);
    field->put_Editable(true);
    return field;
}

// Example: with field_map {2, 5, 3} and clash 5, the new field takes position 1 and the map
// becomes {2, -1, 3}. With clash -1 or 7 nothing matches, so the field is appended and the map
// becomes {2, 5, 3, -1}. Both branches change list and map together.
long table_tool_dlg_base::put_new_field(IFieldsEdit* fields, IField* field, long clash)
{
    if (clash >= 0) {
        for (std::size_t i = 0; i < field_map.size(); ++i) {
            if (field_map[i] == clash) {
                fields->put_Field(static_cast<long>(i), field);
                field_map[i] = -1;
                return static_cast<long>(i);
            }
        }
    }
    // Not carried as an attribute (the input's object id or shape): the
    // name check below gives the new field a name of its own.
    fields->AddField(field);
    field_map.push_back(-1);
    return fields->FieldCount() - 1;
}

long table_tool_dlg_base::add_id_field_to(IFieldsEdit* fields)
{
    if (!add_id_field)
        return -1;
    // This position counts in the input's fields, not the output's, which is why put_new_field
    // searches the map for it.
    const long clash = input_layer_or_table()->FindField(id_field_name);
    if (clash >= 0 && !ask_yes_no(load_string(res::str::simple_tool_output_one_of_source_table_fields_has) + L"\n"))
        throw OperationCancelledException();
    return put_new_field(fields, new_integer_field(id_field_name).get(), clash);
}

// Names are written back only when the check reports something. A position of -1, as
// add_id_field_to returns without an ID field, is skipped. The positions are those of the list
// passed in, so the corrected list must keep its order.
IFieldsPtr table_tool_dlg_base::validate_names(IFieldsEdit* fields,
                                               const std::vector<std::pair<long, std::wstring*>>& renamed)
{
    IFieldsPtr corrected;
    const std::wstring report = utils::check_output_fields(child.output_path(), fields, corrected);
    if (!report.empty()) {
        for (const auto& [position, name] : renamed) {
            if (position >= 0 && position < corrected->FieldCount())
                *name = corrected->Field(position)->Name();
        }
        message_box(load_string(res::str::simple_tool_output_the_following_source_field_names_are) + L"\n\n" + report,
                    MB_ICONWARNING);
    }
    return corrected;
}

void table_tool_dlg_base::create_output(IFields* fields)
{
    const std::wstring& path = child.output_path();
    // Confirmation comes before the map loses its layers and tables for this path, and those go
    // before the dataset is created.
    confirm_replacing(path);
    utils::remove_layers_with_path(path, document.get());
    utils::remove_tables_with_path(path, document.get());
    staged_output = output_is_feature_class() ? utils::create_feature_class_at_path(path, fields, true)
                                              : utils::create_table_at_path(path, fields, true);
    output_feature_class = staged_output.table();
    if (!output_feature_class)
        throw exception(load_string(res::str::simple_tool_output_cannot_create_output_dataset_here));
    // The position found in the field list also indexes the map: an object id at 0 turns {0, 2, 3}
    // into {-1, 2, 3}. The range test covers both a missing field and a list longer than the map.
    if (const long oid = utils::find_field_by_type(fields, esriFieldTypeOID);
        oid >= 0 && oid < static_cast<long>(field_map.size()))
        field_map[oid] = -1;
    if (const long shape = utils::find_field_by_type(fields, esriFieldTypeGeometry);
        shape >= 0 && shape < static_cast<long>(field_map.size()))
        field_map[shape] = -1;
    EndDialog(IDOK);
}

}  // namespace velkor
