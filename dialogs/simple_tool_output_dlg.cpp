/*
 * Runs the OK sequence for dialogs that write a new feature class from an input layer. OnOK calls
 * the derived check_options and then run_sequence, which checks the path, builds and validates the
 * fields, replaces an old output, creates the new one and closes the dialog. A step that fails
 * throws; OnOK reports it, clears the results and leaves the dialog open. field_map runs parallel
 * to the output fields, so code that adds or replaces a field must update both.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "dialogs/simple_tool_output_dlg.h"

#include <exception>
#include <filesystem>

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
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "dialogs/value_readers.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The same dataset: the same folder on disk and the same name, where a
// geodatabase ignores the letter case of names and a folder does not.
bool same_dataset(const std::wstring& source, const std::wstring& output)
{
    // A source without a path cannot be compared, so it counts as different.
    if (source.empty() || output.empty())
        return false;
    if (utils::detail::canonical_data_path(source) == utils::detail::canonical_data_path(output))
        return true;
    const std::filesystem::path folder = utils::detail::canonical_data_path(utils::dir_name(source));
    if (folder != utils::detail::canonical_data_path(utils::dir_name(output)))
        return false;
    // A shapefile folder: "roads" and "roads.shp" are one dataset.
    if (std::filesystem::is_directory(folder) && folder.extension() != ".gdb")
        return utils::file_name(source, true) == utils::file_name(output, true);
    // Reached for a .gdb folder or a container that is not a directory. Here "Roads" and "roads"
    // match, which the exact comparison above would tell apart.
    return utils::equal_ignoring_case(utils::file_name(source, false), utils::file_name(output, false));
}

IFieldEditPtr new_id_field(const std::wstring& name)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(esriFieldTypeInteger);
    field->put_Editable(true);
    return field;
}

}  // namespace

simple_tool_output_dlg::simple_tool_output_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                               const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_dlg_base(resource_id, parent, document_, layer_filter, nullptr, 2)
{
    on_command(add_id_id, BN_CLICKED, [this] { on_add_id_clicked(); });
}

bool simple_tool_output_dlg::OnInitDialog()
{
    simple_tool_dlg_base::OnInitDialog();
    if (has_id_controls) {
        id_edit.SubclassDlgItem(id_name_id, *this);
        id_edit.SetWindowText(id_field_name);
        CheckDlgButton(add_id_id, add_id_field ? BST_CHECKED : BST_UNCHECKED);
        // Read back from the check box, so that the flag and the edit box's state agree with what
        // is shown.
        add_id_field = IsDlgButtonChecked(add_id_id) == BST_CHECKED;
        id_edit.EnableWindow(add_id_field);
    }
    return true;
}

void simple_tool_output_dlg::on_add_id_clicked()
{
    add_id_field = IsDlgButtonChecked(add_id_id) == BST_CHECKED;
    id_edit.EnableWindow(add_id_field);
}

void simple_tool_output_dlg::clear_results()
{
    // The class pointer is let go before staged_output is replaced, so this member no longer
    // refers to the class when an output that was not kept is deleted.
    output_feature_class = nullptr;
    staged_output = {};
    field_map.clear();
}

IFieldsPtr simple_tool_output_dlg::build_output_fields(IFields* source_fields)
{
    return utils::create_output_fields(source_fields, child.output_kind, output_geometry_type(), &field_map);
}

utils::staged_output simple_tool_output_dlg::create_output(const std::wstring& path, IFields* fields)
{
    return create_output_feature_class(path, fields);
}

void simple_tool_output_dlg::OnOK()
{
    try {
        check_options();
        run_sequence();
        // Success leaves here, because the clearing below would wipe the output and the map the
        // caller needs.
        return;
    } catch (...) {
        show_handler_failure(texts.com_error, L"\n", texts.unknown_error);
    }
    clear_results();
}

void simple_tool_output_dlg::run_sequence()
{
    if (has_id_controls && add_id_field) {
        // The name is stored only once it is known not to be empty, so a refused OK keeps the
        // earlier one.
        const std::wstring name = utils::try_item_value<std::wstring>(*this, id_name_id).first;
        if (name.empty())
            throw exception(load_string(texts.no_id_name));
        id_field_name = name;
    }
    const std::wstring path = child.output_path();
    if (path.empty())
        throw exception(load_string(texts.no_output));
    // This has to come before the replacing further down, which would otherwise remove the very
    // data that is to be read.
    if (same_dataset(utils::get_dataset_path(IUnknownPtr(input_layer_table()).get(), true), path))
        throw exception(load_string(texts.same_as_source));

    // A folder that does not exist or holds no workspace cannot take the
    // output: said plainly rather than as the opening's COM error.
    IFeatureWorkspacePtr workspace;
    try {
        workspace = locate_output(path).workspace;
    } catch (const _com_error&) {
        throw exception(load_string(texts.not_created));
    }
    if (!workspace)
        throw exception(load_string(texts.not_created));
    utils::refuse_unwritable_output(path);
    if (utils::is_being_edited(IWorkspacePtr(workspace).get()))
        throw exception(load_string(texts.being_edited));

    ITablePtr input = input_layer_table();
    if (!input)
        throw exception(load_string(res::str::no_input_layer_is_chosen));
    IFieldsPtr source_fields = input->Fields();
    field_map.clear();
    IFieldsEditPtr fields(build_output_fields(source_fields.get()));
    if (!fields)
        throw _com_error(E_POINTER);

    // Stays -1 when no ID field is added, which the renaming step below relies on.
    long id_position = -1;
    if (has_id_controls && wants_id_field())
        add_id_field_to(fields.get(), source_fields.get(), id_position);

    IFieldsPtr corrected;
    const std::wstring report = utils::validate_fields(IWorkspacePtr(workspace).get(), fields.get(), corrected);
    if (!report.empty()) {
        // Validation may have renamed the ID field. The name is taken over from the corrected
        // fields at the same position, so that source_id_field_name gives the name the output
        // really has.
        if (id_position >= 0)
            id_field_name = corrected->Field(id_position)->Name();
        message_box(load_string(texts.names_changed) + L"\n\n" + report, MB_ICONEXCLAMATION);
    }

    // The steps above leave an existing output alone. It is given up only after this question, and
    // its layers leave the document before the new class is created at the same path.
    confirm_replacing(path);
    utils::remove_layers_with_path(path, document.get());
    staged_output = create_output(path, corrected.get());
    output_feature_class = staged_output.feature_class();
    if (!output_feature_class)
        throw exception(load_string(texts.not_created));

    for (esriFieldType fixed : {esriFieldTypeOID, esriFieldTypeGeometry}) {
        const long position = utils::find_field_by_type(corrected.get(), fixed);
        // The object id and the shape are not copied as ordinary values, so their entries become
        // -1 even where the map names a source field.
        if (position >= 0 && static_cast<std::size_t>(position) < field_map.size())
            field_map[static_cast<std::size_t>(position)] = -1;
    }
    // Fields the workspace keeps itself (a geodatabase's shape length and
    // area) come last; nothing is copied into them.
    const long created = ITablePtr(output_feature_class)->Fields()->FieldCount();
    // With 5 entries in the map and 7 fields in the created class, entries 5 and 6 are added as
    // -1.
    if (static_cast<std::size_t>(created) > field_map.size())
        field_map.resize(static_cast<std::size_t>(created), -1);
    // Called when field_map is final and before the dialog closes; an exception here still undoes
    // the run through OnOK.
    complete_output();
    EndDialog(IDOK);
}

void simple_tool_output_dlg::add_id_field_to(IFieldsEdit* fields, IFields* source_fields, long& id_position)
{
    IFieldEditPtr id = new_id_field(id_field_name);
    const long clash = source_fields->FindField(id_field_name);
    if (clash < 0) {
        // Field and map entry are appended together: 4 fields become 5, the new entry is -1 and
        // id_position is 4.
        fields->AddField(id.get());
        field_map.push_back(-1);
        id_position = fields->FieldCount() - 1;
        return;
    }
    // Any answer but Yes ends the whole run, at a point where nothing has been created or removed
    // yet.
    if (message_box(load_string(texts.id_clash) + L"\n", MB_YESNO | MB_ICONQUESTION) != IDYES)
        throw OperationCancelledException();
    for (std::size_t i = 0; i < field_map.size(); ++i) {
        // If source field 3 has the clashing name and is mapped to output field 2, then
        // field_map[2] is 3. Output field 2 becomes the new integer ID field and its entry -1, so
        // the source's values are not copied into it.
        if (field_map[i] == clash) {
            fields->put_Field(static_cast<long>(i), id.get());
            field_map[i] = -1;
            id_position = static_cast<long>(i);
            return;
        }
    }
    // The clashing source field is not carried (an object id, the shape, a
    // measure the output keeps itself): the output keeps its one object-id
    // and one shape field, and the ID field takes a free name beside them.
    utils::make_unique_field_name(fields, id.get());
    fields->AddField(id.get());
    field_map.push_back(-1);
    id_position = fields->FieldCount() - 1;
    // Read back because the field may now have another name than the one the user typed.
    id_field_name = id->Name();
}

}  // namespace velkor
