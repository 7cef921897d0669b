/*
 * Runs the dialogs of tools that write a new feature class. OK checks the chosen path, builds the
 * output's field list from the input layer's, has it corrected for the destination and creates the
 * class; the dialog closes only when that worked, otherwise it stays open with the user's entries.
 * The three dialogs share these steps and differ in the fields they build. Beside output_fields
 * runs a parallel list, field_map or in the grouping dialog field_sources, with one entry per
 * output field: the input field's index, or -1 where no input attribute belongs to it. Both lists
 * must grow together.
 */
#include "core_ui/fc_output_dialogs.h"

#include <algorithm>
#include <exception>

#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/map_access_path.h"
#include "core_ui/message_box.h"
#include "core/output_dataset.h"
#include "core/output_place.h"
#include "core_ui/output_questions.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/dataset.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

void show_error(const std::wstring& text)
{
    message_box(text, MB_ICONHAND);
}

bool ask_yes_no(const std::wstring& text)
{
    return message_box(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::wstring com_error_text(const _com_error& error)
{
    return utils::from_utf8(utils::com_error_description(error));
}

// Call inside a catch block. Said over the open dialog, which keeps the
// user's entries: a COM error after `com_label` and a line break, the
// system's and standard exceptions in their own words, anything else as
// `unknown_id`; a cancellation says nothing.
void show_failure(unsigned com_label, unsigned unknown_id)
{
    try {
        // Throws the exception being handled once more, so that one set of handlers serves several
        // catch blocks. With no exception being handled this would end the program.
        throw;
    } catch (const OperationCancelledException&) {
        // The user declined: nothing to say.
    } catch (const _com_error& error) {
        show_error(load_string(com_label) + L"\n" + com_error_text(error));
    } catch (const exception& error) {
        show_error(error.message());
    } catch (const std::exception& error) {
        show_error(utils::from_utf8(error.what()));
    } catch (...) {
        show_error(load_string(unknown_id));
    }
}

// Used when the input has no object id field to clone, since the field lists built here all begin
// with one.
IFieldEditPtr new_oid_field(const std::wstring& name)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(esriFieldTypeOID);
    field->put_Editable(true);
    return field;
}

// A clone of the geometry field whose definition is a clone with `type`.
IFieldPtr geometry_field_as(IField* source, std::optional<esriGeometryType> type)
{
    IFieldEditPtr field(source->Clone());
    // The definition is cloned too, so the new type is set on a copy and not on the definition the
    // input's field returned. Without a type the copy keeps the input's own.
    IGeometryDefPtr definition = source->GeometryDef()->Clone();
    if (type)
        IGeometryDefEditPtr(definition)->put_GeometryType(*type);
    field->put_GeometryDef(definition.get());
    return field;
}

}  // namespace

vk_simple_tool_fc_dlg::vk_simple_tool_fc_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                             const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_dlg_base(resource_id, parent, document_, layer_filter, nullptr, 2), output_fields(gdb::new_fields())
{
}

// Call this before the dialog is shown: OnInitDialog puts the title on the window, and OK uses the
// geometry type and the attribute choice when it builds the fields.
void vk_simple_tool_fc_dlg::setup(const std::wstring& title_, esriGeometryType geometry_type, bool copy_attributes_)
{
    title = title_;
    output_geometry_type = geometry_type;
    copy_attributes = copy_attributes_;
}

// Compares whole names without regard to case: "shape_area" matches, "Shape_Area0" does not, which
// is what lets make_unique_field_name get away from these names by adding a number.
bool vk_simple_tool_fc_dlg::is_shape_measure_name(const std::wstring& name)
{
    for (const wchar_t* measure :
         {L"Shape_Length", L"Shape.Length", L"Shape.Len", L"Shape_Area", L"Shape.Area", L"Shape"}) {
        if (utils::equal_ignoring_case(name, measure))
            return true;
    }
    return false;
}

bool vk_simple_tool_fc_dlg::OnInitDialog()
{
    simple_tool_dlg_base::OnInitDialog();
    SetWindowText(title);
    CheckDlgButton(res::shared_controls::use_input_order, use_input_order ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

// Goes through the reasons to refuse the path one after another, shows the message of the first
// that applies and returns false; nothing is created or changed here.
bool vk_simple_tool_fc_dlg::check_output(unsigned empty_id, unsigned same_id, unsigned edited_id, unsigned failed_id)
{
    const std::wstring& path = child.output_path();
    if (path.empty()) {
        show_error(load_string(empty_id));
        return false;
    }
    // The input must not be its own output: create_output replaces what is at the path, and the
    // tool would lose the data it is to read.
    if (utils::same_data_path(path, utils::get_dataset_path(IUnknownPtr(input_layer_table()).get(), false))) {
        show_error(load_string(same_id));
        return false;
    }
    // A folder that does not exist (or holds no workspace) cannot take the
    // output: told here, with the dialog left open, rather than ending it.
    IFeatureWorkspacePtr workspace;
    try {
        // The last part of the path is the new feature class, so it is the parent that must open
        // as a workspace.
        workspace = utils::open_workspace(utils::dir_name(path));
    } catch (const _com_error&) {
        show_error(load_string(failed_id));
        return false;
    }
    if (const std::wstring refusal = utils::unwritable_output_text(path); !refusal.empty()) {
        show_error(refusal);
        return false;
    }
    // An edit session open on the destination workspace rules it out, even when the session
    // concerns other datasets in it.
    if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get())) {
        show_error(load_string(edited_id));
        return false;
    }
    return true;
}

// OK can be pressed again after a failed or declined attempt. Without this the second attempt
// would add its fields behind those of the first, and an earlier result would still be held.
void vk_simple_tool_fc_dlg::reset_output()
{
    output_dataset = nullptr;
    staged_output = {};
    field_map.clear();
    output_fields->DeleteAllFields();
}

bool vk_simple_tool_fc_dlg::is_field_name_free(const std::wstring& name) const
{
    for (long i = 0; i < output_fields->FieldCount(); ++i) {
        if (output_fields->Field(i)->Name() == name)
            return false;
    }
    return true;
}

// Appends a counter from 0 until no field in output_fields has the name: with "Name" and "Name0"
// taken, the result is "Name1". The alias is set to the same text, so the input's alias is not
// kept.
void vk_simple_tool_fc_dlg::make_unique_field_name(IFieldEdit* field) const
{
    std::wstring base = field->Name();
    std::wstring candidate = base;
    int counter = 0;
    while (!is_field_name_free(candidate))
        candidate = base + std::to_wstring(counter++);
    // A shape measure name is changed even when it is free: "Shape_Area" becomes "Shape_Area0", so
    // that a copied attribute does not pass for a measure of the output's own shapes.
    if (is_shape_measure_name(candidate)) {
        base = candidate;
        do
            candidate = base + std::to_wstring(counter++);
        while (!is_field_name_free(candidate));
    }
    field->put_Name(candidate);
    field->put_AliasName(candidate);
}

// Appends the input's attributes to output_fields and their input indexes to field_map. Object id
// and geometry fields are skipped, as the callers have already added their own.
void vk_simple_tool_fc_dlg::add_attribute_fields(IFields* input)
{
    // The length and area the input's workspace keeps of each shape are no
    // attributes: they measure the input shape, not the output's.
    std::vector<std::wstring> derived;
    const IFeatureLayerPtr layer{input_layer()};
    // A source that is not a feature layer has no derived fields to leave out; a feature class may
    // also lack either field, hence the null test in the loop.
    if (IFeatureClassPtr feature_class = layer ? layer->FeatureClass() : nullptr) {
        for (const IFieldPtr& field : {feature_class->LengthField(), feature_class->AreaField()})
            if (field)
                derived.push_back(field->Name());
    }
    for (long i = 0; i < input->FieldCount(); ++i) {
        IFieldPtr source = input->Field(i);
        if (source->Type() == esriFieldTypeOID || source->Type() == esriFieldTypeGeometry)
            continue;
        if (std::find(derived.begin(), derived.end(), source->Name()) != derived.end())
            continue;
        // For output kind 2, fields with shape measure names are left out altogether; for other
        // kinds they are kept under a numbered name.
        if (child.output_kind == 2 && is_shape_measure_name(source->Name()))
            continue;
        IFieldEditPtr copy(utils::convert_field(source.get()));
        // Has to come before AddField: once in output_fields, the field would find its own name
        // taken.
        make_unique_field_name(copy.get());
        output_fields->AddField(copy.get());
        field_map.push_back(static_cast<int>(i));
    }
}

// Expects the lists emptied by reset_output. An input with FID, Shape, Name and Pop gives four
// output fields and a field_map of -1, -1, 2, 3. Failures are thrown, and build_and_create_output
// turns them into messages.
void vk_simple_tool_fc_dlg::build_output_fields()
{
    ITablePtr table = input_layer_table();
    if (!table)
        throw _com_error(E_POINTER);
    IFieldsPtr input = table->Fields();
    if (!input)
        throw velkor::exception(load_string(res::str::cannot_get_source_fields_of_the));
    field_map.reserve(input->FieldCount());
    const long oid = utils::find_field_by_type(input.get(), esriFieldTypeOID);
    const long shape = utils::find_field_by_type(input.get(), esriFieldTypeGeometry);
    IFieldPtr oid_field = oid >= 0 ? input->Field(oid)->Clone() : IFieldPtr(new_oid_field(L"OID"));
    output_fields->AddField(oid_field.get());
    field_map.push_back(-1);
    // A negative index means that the input has no geometry field; the output then gets none, and
    // field_map no entry for it.
    if (shape >= 0) {
        output_fields->AddField(geometry_field_as(input->Field(shape).get(), output_geometry_type).get());
        field_map.push_back(-1);
    }
    if (copy_attributes)
        add_attribute_fields(input.get());
}

// Shows what had to be corrected and asks whether to accept it. Returning false leaves the dialog
// open without a further message; the uncorrected list left behind is cleared at the next OK.
bool vk_simple_tool_fc_dlg::confirm_output_fields()
{
    IFieldsPtr corrected;
    const std::wstring report = utils::check_output_fields(child.output_path(), output_fields.get(), corrected);
    if (!report.empty() &&
        !ask_yes_no(load_string(res::str::fc_output_dialogs_the_following_errors_are_found) + L"\n\n" + report +
                    L"\n\n" + load_string(res::str::fc_output_dialogs_accept_changes)))
        return false;
    // The corrected list is used even when there was nothing to report.
    output_fields = IFieldsEditPtr(corrected);
    return true;
}

void vk_simple_tool_fc_dlg::create_output(unsigned failed_id)
{
    try {
        // Comes first, so that an exception from this question leaves both the map's layers and
        // the existing data as they are.
        confirm_replacing(child.output_path());
        // Layers showing a dataset at this path leave the map before that dataset is replaced.
        utils::remove_layers_with_path(child.output_path(), document.get());
        staged_output = utils::create_feature_class_at_path(child.output_path(), output_fields.get(), true);
        output_dataset = staged_output.feature_class();
    } catch (...) {
        show_failure(failed_id, res::str::fc_output_dialogs_unknown_exception);
        return;
    }
    // Nothing created (a folder that does not exist, a location that holds no
    // feature classes): the user is told and keeps the dialog and its entries.
    if (!output_dataset) {
        show_error(load_string(failed_id));
        return;
    }
    // Reached only with a feature class in output_dataset, so a caller that gets IDOK finds the
    // result there.
    EndDialog(IDOK);
}

// Empties the results of an earlier attempt, lets build_fields fill output_fields, then creates
// the class. A false from build_fields means the user declined and ends the attempt silently; an
// exception from it is shown with the given texts. Neither closes the dialog.
void vk_simple_tool_fc_dlg::build_and_create_output(const std::function<bool()>& build_fields, unsigned com_error_id,
                                                    unsigned unknown_id, unsigned failed_id)
{
    reset_output();
    try {
        if (!build_fields())
            return;
    } catch (...) {
        show_failure(com_error_id, unknown_id);
        return;
    }
    create_output(failed_id);
}

bool vk_simple_tool_fc_dlg::read_order_and_check_output()
{
    // Read before the check, so the choice is stored even when the path is refused.
    use_input_order = IsDlgButtonChecked(res::shared_controls::use_input_order) == BST_CHECKED;
    return check_output(res::str::simple_tool_fc_please_specify_output_storage,
                        res::str::simple_tool_fc_source_and_output_storages,
                        res::str::simple_tool_fc_cannot_create_output_storage,
                        res::str::simple_tool_fc_cannot_create_feature_class);
}

void vk_simple_tool_fc_dlg::OnOK()
{
    if (!read_order_and_check_output())
        return;
    build_and_create_output(
        [this] {
            build_output_fields();
            return confirm_output_fields();
        },
        res::str::fc_output_dialogs_com_error, res::str::fc_output_dialogs_unknown_exception,
        res::str::simple_tool_fc_cannot_create_feature_class);
}

vk_simple_tool_fc_gf_dlg::vk_simple_tool_fc_gf_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                                   const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_dlg(resource_id, parent, document_, layer_filter)
{
    on_command(res::shared_controls::use_input_order, BN_CLICKED, [this] { on_use_input_order_clicked(); });
}

bool vk_simple_tool_fc_gf_dlg::OnInitDialog()
{
    // Calls the common base directly and not vk_simple_tool_fc_dlg, whose title and check box
    // steps are therefore repeated here; a change to one has to be made in the other.
    simple_tool_dlg_base::OnInitDialog();
    SetWindowText(title);
    CheckDlgButton(res::shared_controls::use_input_order, use_input_order ? BST_CHECKED : BST_UNCHECKED);
    // The lists must be attached to their controls before on_input_changed fills them.
    group_combo.SubclassDlgItem(res::many2one_dlgs::group_combo, *this);
    order_combo.SubclassDlgItem(res::many2one_dlgs::order_combo, *this);
    order_combo.EnableWindow(use_input_order);
    on_input_changed();
    return true;
}

void vk_simple_tool_fc_gf_dlg::on_use_input_order_clicked()
{
    use_input_order = IsDlgButtonChecked(res::shared_controls::use_input_order) == BST_CHECKED;
    order_combo.EnableWindow(use_input_order);
}

// Refills both lists from the current input layer. Each item carries the index of its field as
// item data, because skipped fields make positions and indexes differ: with FID, Shape and Name,
// the item for Name carries 2 although it is the second entry of the order list.
void vk_simple_tool_fc_gf_dlg::on_input_changed()
{
    group_combo.ResetContent();
    order_combo.ResetContent();
    // The entry for no grouping carries -1, which the range test in OnOK leaves out of the output.
    group_combo.SetItemData(group_combo.AddString(L"- " + load_string(res::str::fc_output_dialogs_none) + L" -"), -1);
    int oid_item = -1;
    IFeatureLayerPtr layer{input_layer()};
    IFeatureClassPtr feature_class = layer ? layer->FeatureClass() : nullptr;
    if (feature_class) {
        IFieldsPtr fields = ITablePtr(feature_class)->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            const esriFieldType type = field->Type();
            // Relies on the order of the type codes: numbers, strings, dates and object ids lie at
            // or below esriFieldTypeOID (6), while geometry, blob and raster lie above it and
            // cannot serve for grouping or ordering.
            if (type > esriFieldTypeOID)
                continue;
            group_combo.SetItemData(group_combo.AddString(field->Name()), i);
            const int item = order_combo.AddString(field->Name());
            order_combo.SetItemData(item, i);
            if (type == esriFieldTypeOID && oid_item < 0)
                oid_item = item;
        }
    }
    group_combo.SetCurSel(0);
    // The order list starts on the object id field, or on its first entry when the input has none.
    order_combo.SetCurSel(oid_item >= 0 ? oid_item : 0);
}

void vk_simple_tool_fc_gf_dlg::OnOK()
{
    // The item data, not the list position, is the field's index in the input; -1 stands for no
    // grouping.
    group_field = static_cast<int>(group_combo.GetItemData(group_combo.GetCurSel()));
    order_field = static_cast<int>(order_combo.GetItemData(order_combo.GetCurSel()));
    // reset_output does not clear this list, so it is emptied here before each attempt.
    field_sources.clear();
    if (!read_order_and_check_output())
        return;
    build_and_create_output(
        [this] {
            ITablePtr table = input_layer_table();
            if (!table)
                throw _com_error(E_POINTER);
            IFieldsPtr input = table->Fields();
            if (!input)
                throw velkor::exception(load_string(res::str::cannot_get_source_fields_of_the));
            output_fields = gdb::new_fields();
            const long oid = utils::find_field_by_type(input.get(), esriFieldTypeOID);
            IFieldPtr oid_field = oid >= 0 ? input->Field(oid)->Clone() : IFieldPtr(new_oid_field(L"FID"));
            output_fields->AddField(oid_field.get());
            // This dialog records its fields in field_sources and leaves field_map empty. Object
            // id and geometry get {0, -1}, the grouping field {1, index}: grouping a layer by
            // field 2 gives {0, -1}, {0, -1}, {1, 2}.
            field_sources.push_back({0, -1});
            if (const long shape = utils::find_field_by_type(input.get(), esriFieldTypeGeometry); shape >= 0) {
                output_fields->AddField(geometry_field_as(input->Field(shape).get(), output_geometry_type).get());
                field_sources.push_back({0, -1});
            }
            if (group_field >= 0 && group_field < input->FieldCount()) {
                IFieldPtr group = input->Field(group_field);
                // The output already has its object id field and cannot take a second, so grouping
                // by object id gets a plain integer field "Id" instead of a clone.
                if (group->Type() == esriFieldTypeOID) {
                    output_fields->AddField(utils::new_field(L"Id", esriFieldTypeInteger).get());
                } else {
                    output_fields->AddField(group->Clone().get());
                }
                field_sources.push_back({1, group_field});
            }
            IFieldsPtr corrected;
            // The report is not used: corrections are applied without a question, unlike in
            // confirm_output_fields.
            utils::check_output_fields(child.output_path(), output_fields.get(), corrected);
            output_fields = IFieldsEditPtr(corrected);
            return true;
        },
        res::str::fc_output_dialogs_com_error, res::str::fc_output_dialogs_unknown_exception,
        res::str::simple_tool_fc_cannot_create_feature_class);
}

vk_simple_tool_fc_id_dlg::vk_simple_tool_fc_id_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                                   const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_dlg(resource_id, parent, document_, layer_filter)
{
    on_command(res::multipart_to_singlepart_dlg::add_id, BN_CLICKED, [this] { on_add_id_clicked(); });
}

// Call this before the dialog is shown. No geometry type is given here, as build_id_output_fields
// derives it from the dialog type, which must be 0 or 1; another value is refused only at OK, once
// the input proves to have a geometry field.
void vk_simple_tool_fc_id_dlg::setup(int dialog_type_, const std::wstring& title_, bool copy_attributes_)
{
    dialog_type = dialog_type_;
    title = title_;
    copy_attributes = copy_attributes_;
}

bool vk_simple_tool_fc_id_dlg::OnInitDialog()
{
    // Goes straight to the common base, as the grouping dialog does, so the steps of
    // vk_simple_tool_fc_dlg::OnInitDialog do not run; the input order box is not set here.
    simple_tool_dlg_base::OnInitDialog();
    SetWindowText(title);
    id_edit.SubclassDlgItem(res::multipart_to_singlepart_dlg::name, *this);
    id_edit.SetWindowText(id_field_name_);
    CheckDlgButton(res::multipart_to_singlepart_dlg::add_id, add_id_field_ ? BST_CHECKED : BST_UNCHECKED);
    id_edit.EnableWindow(add_id_field_);
    return true;
}

void vk_simple_tool_fc_id_dlg::on_add_id_clicked()
{
    // The member follows the box at each click, which is why OnOK can use it without reading the
    // box again.
    add_id_field_ = IsDlgButtonChecked(res::multipart_to_singlepart_dlg::add_id) == BST_CHECKED;
    id_edit.EnableWindow(add_id_field_);
}

// The position in output_fields, which is also the index into field_map, or -1 when no field has
// exactly this name.
long vk_simple_tool_fc_id_dlg::find_output_field(const std::wstring& name) const
{
    for (long i = 0; i < output_fields->FieldCount(); ++i) {
        if (output_fields->Field(i)->Name() == name)
            return i;
    }
    return -1;
}

void vk_simple_tool_fc_id_dlg::build_id_output_fields()
{
    ITablePtr table = input_layer_table();
    if (!table)
        throw _com_error(E_POINTER);
    IFieldsPtr input = table->Fields();
    if (!input)
        throw velkor::exception(load_string(res::str::fc_output_dialogs_cannot_get_source_fields_of_the));
    field_map.reserve(input->FieldCount());
    const long oid = utils::find_field_by_type(input.get(), esriFieldTypeOID);
    IFieldPtr oid_field = oid >= 0 ? input->Field(oid)->Clone() : IFieldPtr(new_oid_field(L"OID"));
    output_fields->AddField(oid_field.get());
    field_map.push_back(-1);
    if (const long shape = utils::find_field_by_type(input.get(), esriFieldTypeGeometry); shape >= 0) {
        IFieldPtr source = input->Field(shape);
        std::optional<esriGeometryType> type;
        // Type 0 turns multipoints into points and leaves the type empty for other shapes, which
        // then keep their own; type 1 gives polylines whatever the input holds.
        if (dialog_type == 0) {
            if (source->GeometryDef()->GeometryType() == esriGeometryMultipoint)
                type = esriGeometryPoint;
        } else if (dialog_type == 1) {
            type = esriGeometryPolyline;
        } else {
            throw velkor::exception(L"unknown dialog type in vk_simple_tool_fc_id_dlg class!!!");
        }
        output_fields->AddField(geometry_field_as(source.get(), type).get());
        field_map.push_back(-1);
    }
    if (copy_attributes)
        add_attribute_fields(input.get());
    if (!add_id_field_)
        return;
    IFieldEditPtr id = gdb::new_field();
    id->put_Name(id_field_name_);
    id->put_AliasName(id_field_name_);
    id->put_Type(esriFieldTypeInteger);
    id->put_Editable(true);
    // The attributes must already be in the list for a clash to be found.
    if (const long existing = find_output_field(id_field_name_); existing >= 0) {
        if (!ask_yes_no(load_string(res::str::fc_output_dialogs_one_of_source_table_fields_has) + L"\n"))
            throw OperationCancelledException();
        // The id field takes the place of the attribute with its name, and the -1 cuts the link to
        // the input: with the clash at position 2, a field_map of -1, -1, 2, 3 becomes -1, -1, -1,
        // 3.
        output_fields->put_Field(existing, id.get());
        field_map[existing] = -1;
    } else {
        output_fields->AddField(id.get());
        field_map.push_back(-1);
    }
}

bool vk_simple_tool_fc_id_dlg::confirm_id_output_fields()
{
    // The position is noted before the check, because a correction may change the name and a
    // search for the old one would then fail. This relies on the corrected list keeping the order
    // of the fields.
    const long id_position = add_id_field_ ? find_output_field(id_field_name_) : -1;
    IFieldsPtr corrected;
    const std::wstring report = utils::check_output_fields(child.output_path(), output_fields.get(), corrected);
    if (!report.empty()) {
        if (!ask_yes_no(load_string(res::str::the_following_errors_are_found_fc_output_dialogs) + L"\n\n" + report +
                        L"\n\n" + load_string(res::str::accept_changes_fc_output_dialogs)))
            return false;
        // Takes over the corrected name, so that later uses of id_field_name_ match the field
        // really created.
        if (id_position >= 0)
            id_field_name_ = corrected->Field(id_position)->Name();
    }
    output_fields = IFieldsEditPtr(corrected);
    return true;
}

void vk_simple_tool_fc_id_dlg::OnOK()
{
    // Calls check_output itself, with this dialog's own texts, and does not read the input order
    // box.
    if (!check_output(res::str::simple_tool_fc_id_please_specify_output_storage,
                      res::str::simple_tool_fc_id_source_and_output_storages,
                      res::str::simple_tool_fc_id_cannot_create_output_storage,
                      res::str::simple_tool_fc_id_cannot_create_feature_class))
        return;
    id_field_name_ = GetDlgItemText(res::multipart_to_singlepart_dlg::name);
    // A missing name is said to be missing, not corrected into one the user never typed.
    if (add_id_field_ && get_trimmed_item_text(res::multipart_to_singlepart_dlg::name).empty()) {
        show_error(load_string(res::str::fc_output_dialogs_id_field_name_is_not_specified));
        return;
    }
    build_and_create_output(
        [this] {
            build_id_output_fields();
            return confirm_id_output_fields();
        },
        res::str::com_error_fc_output_dialogs, res::str::unknown_exception_fc_output_dialogs,
        res::str::simple_tool_fc_id_cannot_create_feature_class);
}

}  // namespace velkor
