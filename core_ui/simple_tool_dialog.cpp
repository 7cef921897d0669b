/*
 * Runs the input and output controls shared by the tool dialogs and reports their changes to the
 * holder. The outer dialog creates the child block over its placeholder, and the child fills its
 * input box from the focus map. A new input updates the row count and the "Use selected" state,
 * then the hook runs, then the captions change. A chosen or typed output is first turned into a
 * valid path and then stored by set_output, so output_path and output_kind describe the last
 * accepted output and not necessarily the text in the edit. OK is held back until typed text has
 * been accepted.
 */
#include "core_ui/output_questions.h"
#include "core_ui/simple_tool_dialog.h"

#include "core_ui/catalog_save_dialog.h"
#include "core_ui/message_box.h"
#include "core_ui/typed_output.h"
#include "core/exception.h"
#include "core/map_access.h"
#include "core/output_naming.h"
#include "core/resource_text.h"
#include "core/text_trim.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/table.h"
#include "platform/ui/message_box_style.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// 0 stands for an unknown kind, for which create_in keeps the general label.
unsigned input_label(int kind)
{
    switch (kind) {
    case 1: return res::str::simple_tool_dialog_input_table;
    case 2: return res::str::input_feature_layer;
    case 3: return res::str::input_table_feature_layer;
    default: return 0;
    }
}

}  // namespace

simple_tool_child_ctrl::simple_tool_child_ctrl(simple_tool_holder* holder_, IMxDocument* document_,
                                               const utils::filter_pred<ILayerPtr>* layer_filter,
                                               const utils::filter_pred<IStandaloneTablePtr>* table_filter,
                                               int input_kind_)
    : CDialog(IDD, dialog_script(IDD)), document(document_), holder(holder_),
      input_combo(layer_filter, table_filter, input_kind_), input_kind(input_kind_), browse_output(catalog_save_output)
{
    on_command(res::simple_tool_dialog::input, CBN_SELCHANGE, [this] { on_input_selchange(); });
    on_command(res::simple_tool_dialog::select_file, BN_CLICKED, [this] { on_select_file(); });
    on_command(res::simple_tool_dialog::add_to_map, BN_CLICKED, [this] { on_add_to_map_clicked(); });
    on_command(res::simple_tool_dialog::use_selected, BN_CLICKED, [this] { on_use_selected_clicked(); });
    on_command(res::simple_tool_dialog::spatial_index, BN_CLICKED, [this] { on_spatial_index_clicked(); });
    // Leaving the box tries the text silently, so the user is not interrupted halfway; a refused
    // text is explained when OK is pressed.
    on_command(res::simple_tool_dialog::output, EN_KILLFOCUS, [this] { take_typed_output(false); });
}

bool simple_tool_child_ctrl::create_in(CDialog& tool_dialog)
{
    if (!Create(&tool_dialog))
        return false;
    // Has to follow Create, because OnInitDialog runs during it and writes the general label that
    // this one replaces.
    if (const unsigned label = input_label(input_kind))
        SetDlgItemText(res::simple_tool_dialog::label, load_string(label));
    relabel();
    return true;
}

bool simple_tool_child_ctrl::OnInitDialog()
{
    CDialog::OnInitDialog();
    records_count.SubclassDlgItem(res::simple_tool_dialog::records, *this);
    // The combo needs its window before set_map, since fill does nothing without one. The image
    // list is attached before the items that refer to it are inserted.
    input_combo.SubclassDlgItem(res::simple_tool_dialog::input, *this);
    input_combo.attach_image_list();
    if (document) {
        input_combo.set_map(document->FocusMap());
        // If no layer is found here, the box stays on item 0, which fill selected.
        if (ILayerPtr preselected = utils::selected_layer(document.get(), input_combo.layers_filter()); preselected)
            input_combo.select_layer(preselected.get());
    }
    output_edit.SubclassDlgItem(res::simple_tool_dialog::output, *this);
    CheckDlgButton(res::simple_tool_dialog::add_to_map, add_to_map ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::simple_tool_dialog::spatial_index, create_spatial_index ? BST_CHECKED : BST_UNCHECKED);
    // Needs both the attached count label and the final input selection, so it comes after them.
    refresh_selection();
    if (window())
        window()->set_item_icon(res::simple_tool_dialog::select_file, res::icon::folder);
    enable_spatial_index(output_kind == 1);
    SetDlgItemText(res::simple_tool_dialog::label, load_string(res::str::input_table_feature_layer));
    return true;
}

// Resets "Use selected" to suit the current input: with 3 selected rows it is ticked and enabled,
// with none it is cleared and disabled. An earlier choice by the user is not kept.
void simple_tool_child_ctrl::refresh_selection()
{
    // A layer counts when it shows a table (feature layers do).
    IAttributeTablePtr bound{input_combo.selected_layer()};
    if (bound && !bound->AttributeTable())
        bound = nullptr;
    // For a layer dropped above this yields null as well, because a layer item has no stand-alone
    // table; the label then becomes empty.
    if (!bound)
        bound = input_combo.selected_standalone_table();
    records_count.attribute_table(bound.get());
    use_selected = records_count.selected_records() > 0;
    CheckDlgButton(res::simple_tool_dialog::use_selected, use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::simple_tool_dialog::use_selected, use_selected);
}

void simple_tool_child_ctrl::relabel()
{
    const bool table = input_combo.selected_standalone_table() != nullptr;
    SetDlgItemText(res::simple_tool_dialog::use_selected,
                   load_string(table ? res::str::simple_tool_child_ctrl_use_selected_records
                                     : res::str::simple_tool_child_ctrl_use_selected_features));
    SetDlgItemText(
        res::simple_tool_dialog::add_to_map,
        load_string(table ? res::str::add_output_table_to_current_map : res::str::add_output_feature_class_to_current));
}

void simple_tool_child_ctrl::on_input_selchange()
{
    // Done before the hook, so that a tool reading use_selected in on_input_changed sees the value
    // for the new input.
    refresh_selection();
    if (holder)
        holder->on_input_changed();
    relabel();
}

// A disabled box is shown ticked, but create_spatial_index keeps the user's own choice. If the
// user cleared it and then picks an output of kind 2, the box turns ticked and grey; going back to
// kind 1 shows it cleared again.
void simple_tool_child_ctrl::enable_spatial_index(bool enable)
{
    EnableDlgItem(res::simple_tool_dialog::spatial_index, enable);
    CheckDlgButton(res::simple_tool_dialog::spatial_index,
                   !enable || create_spatial_index ? BST_CHECKED : BST_UNCHECKED);
}

void simple_tool_child_ctrl::on_select_file()
{
    output_request request;
    request.tables = input_combo.selected_standalone_table() != nullptr;
    request.default_kind = output_kind;
    request.button_caption = load_string(res::str::simple_tool_dialog_save);
    request.title =
        load_string(request.tables ? res::str::output_new_table_title : res::str::output_new_feature_class_title);
    const std::optional<chosen_output> chosen = browse_output(request);
    if (!chosen)
        return;
    const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
    // An empty path means the name was refused and the user already told. Storage kind 0 is not
    // taken either; in both cases the earlier output stays.
    if (path.empty() || chosen->storage_kind == 0)
        return;
    set_output(path, chosen->storage_kind);
}

// Returns true when the text is unchanged, empty or accepted. On refusal the edit keeps the typed
// text while output_path_ keeps the earlier output, so a caller must not go on with output_path
// after false.
bool simple_tool_child_ctrl::take_typed_output(bool tell)
{
    const std::wstring typed = utils::trim(GetDlgItemText(res::simple_tool_dialog::output), utils::blank_set);
    // set_output writes the accepted path back into the edit, so the next call normally ends here
    // without checking it again or firing the hook.
    if (typed == output_path_)
        return true;
    // An emptied box counts as handled and clears the output; whether a tool can run without one
    // is left to the tool.
    if (typed.empty()) {
        output_path_.clear();
        if (holder)
            holder->on_output_changed();
        return true;
    }
    std::wstring problem;
    const std::optional<chosen_output> place = typed_output_place(typed, tell ? &problem : nullptr, tell);
    if (!place) {
        if (tell)
            message_box(problem, MB_ICONEXCLAMATION);
        return false;
    }
    const std::wstring path = utils::dataset_name_to_path(place->location, place->name, tell);
    if (path.empty())
        return false;
    set_output(path, place->storage_kind);
    return true;
}

// Everything is stored and shown before the hook runs, so the holder reads the new path and kind
// together.
void simple_tool_child_ctrl::set_output(const std::wstring& path, int kind)
{
    output_kind = kind;
    output_path_ = path;
    output_edit.SetWindowText(path);
    enable_spatial_index(kind == 1);
    if (holder)
        holder->on_output_changed();
}

// Like the two handlers below, copies the box into its field before calling the hook. Ticking a
// box from code sends no BN_CLICKED, so those changes do not pass through here.
void simple_tool_child_ctrl::on_add_to_map_clicked()
{
    add_to_map = IsDlgButtonChecked(res::simple_tool_dialog::add_to_map) == BST_CHECKED;
    if (holder)
        holder->on_add_to_map_changed();
}

void simple_tool_child_ctrl::on_use_selected_clicked()
{
    use_selected = IsDlgButtonChecked(res::simple_tool_dialog::use_selected) == BST_CHECKED;
    if (holder)
        holder->on_use_selected_changed();
}

void simple_tool_child_ctrl::on_spatial_index_clicked()
{
    create_spatial_index = IsDlgButtonChecked(res::simple_tool_dialog::spatial_index) == BST_CHECKED;
    if (holder)
        holder->on_spatial_index_changed();
}

// The child merely stores `this` as its holder during construction; the hooks are called later,
// when the derived dialog is complete.
simple_tool_dlg_base::simple_tool_dlg_base(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                           const utils::filter_pred<ILayerPtr>* layer_filter,
                                           const utils::filter_pred<IStandaloneTablePtr>* table_filter, int input_kind)
    : esri_dialog_base(resource_id, parent, document_), child(this, document_, layer_filter, table_filter, input_kind)
{
}

bool simple_tool_dlg_base::OnInitDialog()
{
    CDialog::OnInitDialog();
    // placeholder_id is read here, so a dialog that uses another placeholder has to set it before
    // its window is created.
    const ui::pixel_rect placeholder = window()->item_rect(placeholder_id);
    if (child.create_in(*this)) {
        window()->place_child(*child.window(), placeholder.left + 2, placeholder.top + 2);
        child.window()->show_window(true);
    }
    return true;
}

bool simple_tool_dlg_base::OnCommand(int id, int code)
{
    // Enter can trigger OK while the focus stays in the edit, so the focus handler alone would
    // miss the last typed text. Returning true ends the command here, which keeps the dialog open
    // after a refusal.
    if (code == BN_CLICKED && id == IDOK && !child.take_typed_output(true))
        return true;
    return esri_dialog_base::OnCommand(id, code);
}

ITablePtr simple_tool_dlg_base::input_layer_table() const
{
    IAttributeTablePtr attributes{input_layer()};
    if (!attributes)
        return nullptr;
    ITablePtr table;
    // The display table is preferred because it includes fields joined to the layer, which the
    // attribute table may lack.
    if (IDisplayTablePtr display{attributes})
        table = display->DisplayTable();
    else
        table = attributes->AttributeTable();
    return IFeatureClassPtr(table) ? table : nullptr;
}

ITablePtr simple_tool_dlg_base::input_layer_or_table() const
{
    // A chosen layer whose table is not a feature class gives null; it does not fall through to
    // input_table.
    if (input_layer())
        return input_layer_table();
    return input_table();
}

}  // namespace velkor
