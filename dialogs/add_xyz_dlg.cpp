/*
 * Collects the options for adding coordinate fields to feature layers and turns the selected
 * layers into tasks. layers_ matches the list box row for row, so a list index is also an index
 * into layers_ and the two are refilled together. Click handlers keep the flags current while the
 * dialog is open. OK reads the controls again, validates the field names, then checks the chosen
 * layers one by one, asking the user about conflicts. The accepted layers are left in tasks for
 * the caller.
 */
#include "core_ui/message_box.h"
#include "dialogs/add_xyz_dlg.h"

#include <algorithm>

#include "core/dataset_utils.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/layer_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/enum_iterator.h"
#include "dialogs/handler_failure.h"
#include "dialogs/spatial_reference_choice.h"
#include "dialogs/string_utils.h"
#include "platform/carto/icontents_view.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

// The z label is the default case, so a new check box needs its own case here and in edit_of.
int label_of(int check_id)
{
    switch (check_id) {
    case res::add_xyz_dlg::add_x: return res::add_xyz_dlg::x_name_label;
    case res::add_xyz_dlg::add_y: return res::add_xyz_dlg::y_name_label;
    default: return res::add_xyz_dlg::z_name_label;
    }
}

int edit_of(int check_id)
{
    switch (check_id) {
    case res::add_xyz_dlg::add_x: return res::add_xyz_dlg::x_name;
    case res::add_xyz_dlg::add_y: return res::add_xyz_dlg::y_name;
    default: return res::add_xyz_dlg::z_name;
    }
}

bool has_selected_features(ILayer* layer)
{
    return utils::has_selection(ITableSelectionPtr(layer).get());
}

// The smart pointer is null when the object lacks the interface, so a projected reference or a
// null one gives false.
bool is_geographic(ISpatialReference* reference)
{
    return IGeographicCoordinateSystemPtr(reference) != nullptr;
}

}  // namespace

// The filter is cloned, so the caller's object need not outlive the constructor. A null filter
// stays null and is passed on as such in rebuild_layers.
CAddXYZDlg::CAddXYZDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                       const utils::filter_pred<ILayerPtr>* layer_filter)
    : esri_dialog_base(resource_id, parent, document_), layer_filter_(layer_filter ? layer_filter->clone() : nullptr)
{
    help_id = IDD;
    // The map is taken once; layers are later listed from this map even if the document's focus
    // moves to another.
    if (document)
        focus_map_ = document->FocusMap();
    on_command(res::add_xyz_dlg::use_selected, BN_CLICKED, [this] { on_use_selected_clicked(); });
    // The id is captured by value because the loop variable is gone by the time a click arrives.
    for (int id : {res::add_xyz_dlg::add_x, res::add_xyz_dlg::add_y, res::add_xyz_dlg::add_z})
        on_command(id, BN_CLICKED, [this, id] { on_add_clicked(id); });
    on_command(res::add_xyz_dlg::specify, BN_CLICKED, [this] { on_specify(); });
    on_command(res::add_xyz_dlg::do_not_project, BN_CLICKED, [this] {
        do_not_project_ = IsDlgButtonChecked(res::add_xyz_dlg::do_not_project) == BST_CHECKED;
        EnableDlgItem(res::add_xyz_dlg::description, !do_not_project_);
    });
    on_command(res::add_xyz_dlg::convert_angular, BN_CLICKED, [this] {
        convert_angular_units_ = IsDlgButtonChecked(res::add_xyz_dlg::convert_angular) == BST_CHECKED;
        EnableDlgItem(res::add_xyz_dlg::angular_combo, convert_angular_units_);
    });
    on_command(res::add_xyz_dlg::multipoint_combo, CBN_SELCHANGE,
               [this] { on_location_changed(res::add_xyz_dlg::multipoint_combo, esriGeometryMultipoint); });
    on_command(res::add_xyz_dlg::polyline_combo, CBN_SELCHANGE,
               [this] { on_location_changed(res::add_xyz_dlg::polyline_combo, esriGeometryPolyline); });
    on_command(res::add_xyz_dlg::polygon_combo, CBN_SELCHANGE,
               [this] { on_location_changed(res::add_xyz_dlg::polygon_combo, esriGeometryPolygon); });
}

// One mapping serves both directions: UpdateData(false) writes the names into the boxes and
// UpdateData(true) reads them back.
void CAddXYZDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, res::add_xyz_dlg::x_name, x_field_name);
    DDX_Text(dx, res::add_xyz_dlg::y_name, y_field_name);
    DDX_Text(dx, res::add_xyz_dlg::z_name, z_field_name);
}

// Refills only the vector. The caller has to refill the list box straight after, or its row
// numbers no longer match layers_. Without a map, or with an empty one, the vector stays empty.
void CAddXYZDlg::rebuild_layers()
{
    layers_.clear();
    if (!focus_map_ || focus_map_->LayerCount() == 0)
        return;
    // The second argument asks for the layers inside group layers as well.
    IEnumLayerPtr all = focus_map_->Layers(nullptr, true);
    for (utils::enum_iterator<IEnumLayer, ILayerPtr> it(all.get()), end; it != end; ++it) {
        if (utils::filter_accepts(layer_filter_.get(), *it))
            layers_.push_back(*it);
    }
    // Applied after the caller's filter, so a layer has to pass both.
    if (use_selected)
        std::erase_if(layers_, [](const ILayerPtr& layer) { return !has_selected_features(layer.get()); });
}

void CAddXYZDlg::on_use_selected_clicked()
{
    use_selected = IsDlgButtonChecked(res::add_xyz_dlg::use_selected) == BST_CHECKED;
    // The selected layers are remembered as pointers, not row numbers, because the rebuild can
    // shift the rows. If rows 1 and 3 are selected and row 0 drops out, the same layers are
    // selected again at rows 0 and 2.
    std::vector<ILayerPtr> chosen;
    for (int index : layer_list_.GetSelItems()) {
        // Guards the vector access against an index outside the current rows.
        if (index >= 0 && index < static_cast<int>(layers_.size()))
            chosen.push_back(layers_[index]);
    }
    rebuild_layers();
    layer_list_.ResetContent();
    for (const ILayerPtr& layer : layers_)
        layer_list_.AddString(layer->Name());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (std::find(chosen.begin(), chosen.end(), layers_[i]) != chosen.end())
            layer_list_.SetSel(static_cast<int>(i), true);
    }
}

// Brings one add flag in line with its check box and enables the matching name box and label.
// OnInitDialog also calls it directly to set the starting state.
void CAddXYZDlg::on_add_clicked(int check_id)
{
    const bool on = IsDlgButtonChecked(check_id) == BST_CHECKED;
    (check_id == res::add_xyz_dlg::add_x ? add_x : check_id == res::add_xyz_dlg::add_y ? add_y : add_z) = on;
    EnableDlgItem(edit_of(check_id), on);
    EnableDlgItem(label_of(check_id), on);
    // The restriction to 3D layers concerns only the z field, so it follows that box.
    if (check_id == res::add_xyz_dlg::add_z)
        EnableDlgItem(res::add_xyz_dlg::only_3d, on);
}

void CAddXYZDlg::on_location_changed(int combo_id, esriGeometryType type)
{
    // Gives -1 when there is no window or no current item, and the stored location is then left
    // alone.
    const int item = window() ? window()->current_index(combo_id) : -1;
    if (item >= 0)
        set_location(type, static_cast<std::int32_t>(window()->item_data(combo_id, item)));
}

// Each item carries its location id as item data, which on_location_changed reads back. The stored
// location for this geometry type is selected; with no match the index stays -1 and no item is
// current.
void CAddXYZDlg::fill_location_combo(int combo_id, const velkor::PointLocation& kinds, esriGeometryType type)
{
    window()->reset_items(combo_id);
    int chosen = -1;
    for (const auto& [id, text] : kinds.locations()) {
        const int item = window()->add_item(combo_id, text, id);
        // The first match wins, even if an id were listed twice.
        if (chosen < 0 && id == location(type))
            chosen = item;
    }
    window()->set_current_index(combo_id, chosen);
}

void CAddXYZDlg::on_specify()
{
    apply_chosen_spatial_reference(velkor::ask_spatial_reference(spatial_reference_.get()));
}

// A null choice changes nothing. The new reference is stored before the window test, so the method
// also works without an open window, leaving the controls to OnInitDialog.
void CAddXYZDlg::apply_chosen_spatial_reference(ISpatialReferencePtr chosen)
{
    if (!chosen)
        return;
    // Only projected and geographic systems are kept. Another kind, such as an unknown one, clears
    // the stored reference, which in turn ticks "do not project" below.
    spatial_reference_ =
        IProjectedCoordinateSystemPtr(chosen) || IGeographicCoordinateSystemPtr(chosen) ? chosen : nullptr;
    if (!has_window())
        return;
    CheckDlgButton(res::add_xyz_dlg::do_not_project, spatial_reference_ ? BST_UNCHECKED : BST_CHECKED);
    // Checking the box by code sends no click, so the flag is read back here before the controls
    // that depend on it are updated.
    do_not_project_ = IsDlgButtonChecked(res::add_xyz_dlg::do_not_project) == BST_CHECKED;
    update_projection_controls();
}

void CAddXYZDlg::update_projection_controls()
{
    // The description is active only when there is a reference and it is to be used.
    EnableDlgItem(res::add_xyz_dlg::description, !do_not_project_ && spatial_reference_);
    EnableDlgItem(res::add_xyz_dlg::do_not_project, spatial_reference_ != nullptr);
    SetDlgItemText(res::add_xyz_dlg::description,
                   velkor::spatial_reference_description(spatial_reference_.get(), res::str::add_xyz_type));
}

bool CAddXYZDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    UpdateData(false);
    // The list object must be attached to its control before rows are added or selected.
    layer_list_.SubclassDlgItem(res::add_xyz_dlg::layer_list, *this);
    fill_location_combo(res::add_xyz_dlg::multipoint_combo, velkor::PointLocation(), esriGeometryMultipoint);
    fill_location_combo(res::add_xyz_dlg::polyline_combo, velkor::PointOfLineLocation(), esriGeometryPolyline);
    fill_location_combo(res::add_xyz_dlg::polygon_combo, velkor::PointOfPolygonLocation(), esriGeometryPolygon);

    rebuild_layers();
    // none_of is true for an empty list too, so a map without suitable layers also turns the
    // option off.
    if (std::none_of(layers_.begin(), layers_.end(),
                     [](const ILayerPtr& l) { return has_selected_features(l.get()); })) {
        EnableDlgItem(res::add_xyz_dlg::use_selected, false);
        use_selected = false;
    }
    CheckDlgButton(res::add_xyz_dlg::use_selected, use_selected ? BST_CHECKED : BST_UNCHECKED);
    for (const ILayerPtr& layer : layers_)
        layer_list_.AddString(layer->Name());

    // The layers chosen in the table of contents start selected.
    IContentsViewPtr view = document ? document->CurrentContentsView() : nullptr;
    // The variant holds an object only when its type is VT_UNKNOWN; that object is either a set of
    // items or a single layer.
    const VARIANT item = view ? view->SelectedItem() : VARIANT();
    if (item.vt() == VT_UNKNOWN) {
        auto select = [this](IUnknown* candidate) {
            for (std::size_t i = 0; i < layers_.size(); ++i) {
                // COM guarantees one IUnknown pointer per object, so both sides are converted to
                // IUnknown before comparing. Other interface pointers to the same layer could
                // differ.
                if (IUnknownPtr(layers_[i]).get() == candidate)
                    layer_list_.SetSel(static_cast<int>(i), true);
            }
        };
        IUnknownPtr unknown = item.punkVal();
        if (ISetPtr set{unknown}) {
            // The set keeps a reading position, so it is rewound before the walk.
            set->Reset();
            for (IUnknownPtr member = set->Next(); member; member = set->Next())
                select(IUnknownPtr(ILayerPtr(member)).get());
        } else if (ILayerPtr layer{unknown}) {
            select(IUnknownPtr(layer).get());
        }
    }
    // Runs the click handler once so that the flag, layers_ and the list agree. It keeps the rows
    // selected just above, so it has to come after them.
    on_use_selected_clicked();

    CheckDlgButton(res::add_xyz_dlg::do_not_project, do_not_project_ ? BST_CHECKED : BST_UNCHECKED);
    update_projection_controls();
    EnableDlgItem(res::add_xyz_dlg::do_not_project, !do_not_project_);
    CheckDlgButton(res::add_xyz_dlg::convert_angular, convert_angular_units_ ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::add_xyz_dlg::add_x, add_x ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::add_xyz_dlg::add_y, add_y ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::add_xyz_dlg::add_z, add_z ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::add_xyz_dlg::only_3d, only_for_3d ? BST_CHECKED : BST_UNCHECKED);
    // The check marks set above raise no clicks, so the name boxes and labels get their enabled
    // state here.
    for (int id : {res::add_xyz_dlg::add_x, res::add_xyz_dlg::add_y, res::add_xyz_dlg::add_z})
        on_add_clicked(id);

    window()->reset_items(res::add_xyz_dlg::angular_combo);
    window()->add_item(res::add_xyz_dlg::angular_combo, L"DDM");
    window()->add_item(res::add_xyz_dlg::angular_combo, L"DMS");
    // The item is looked up by its text, so the mode does not depend on item order: 1 selects DDM,
    // other values DMS.
    window()->set_current_index(
        res::add_xyz_dlg::angular_combo,
        window()->find_string_exact(res::add_xyz_dlg::angular_combo, -1, angular_mode == 1 ? L"DDM" : L"DMS"));
    EnableDlgItem(res::add_xyz_dlg::angular_combo, convert_angular_units_);
    return true;
}

void CAddXYZDlg::OnOK()
{
    // A platform failure while a layer is looked at is shown; the dialog stays.
    try {
        // check_layer throws for a layer without a feature class, and platform calls can throw
        // too. Such an error skips EndDialog, which is why the dialog stays open.
        ok_sequence();
    } catch (...) {
        velkor::show_handler_failure(res::str::handler_com_error, L"\n", res::str::handler_unknown_exception);
    }
}

// Each error box returns without closing, so the user can correct the input and press OK again.
// The checks run from cheap to costly: names first, then the selection, then each layer.
void CAddXYZDlg::ok_sequence()
{
    UpdateData(true);
    use_selected = IsDlgButtonChecked(res::add_xyz_dlg::use_selected) == BST_CHECKED;
    only_for_3d = IsDlgButtonChecked(res::add_xyz_dlg::only_3d) == BST_CHECKED;
    do_not_project_ = IsDlgButtonChecked(res::add_xyz_dlg::do_not_project) == BST_CHECKED;
    convert_angular_units_ = IsDlgButtonChecked(res::add_xyz_dlg::convert_angular) == BST_CHECKED;
    // The reverse of the choice made in OnInitDialog: "DMS" is stored as 0 and other text as 1.
    angular_mode = GetDlgItemText(res::add_xyz_dlg::angular_combo) == L"DMS" ? 0 : 1;

    std::wstring errors;
    std::vector<std::wstring> names;
    const struct {
        bool add;
        const std::wstring& name;
        unsigned message;
    } coordinates[] = {{add_x, x_field_name, res::str::x_field_name_is_not_specified},
                       {add_y, y_field_name, res::str::y_field_name_is_not_specified},
                       {add_z, z_field_name, res::str::z_field_name_is_not_specified}};
    // Missing names are collected so that one message lists them all. The rest go into names in
    // the order x, y, z, which check_layer relies on: with x and z ticked, names holds two
    // entries, x first.
    for (const auto& c : coordinates) {
        if (!c.add)
            continue;
        if (c.name.empty())
            errors += L" - " + velkor::load_string(c.message) + L"\n";
        else
            names.push_back(c.name);
    }
    if (!errors.empty())
        return velkor::show_error_box(velkor::load_string(res::str::you_should_correct_the_following_error) + L"\n" +
                                      errors);
    if (names.empty())
        return velkor::show_error_box(velkor::load_string(res::str::no_parameters_to_calculate_are_specified));
    // Sorting a copy puts equal names side by side for adjacent_find; names itself must keep its
    // x, y, z order.
    std::vector<std::wstring> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return velkor::show_error_box(velkor::load_string(res::str::field_names_must_be_different));

    // Cleared on each attempt, because an earlier OK stopped at a later layer may have left tasks
    // behind.
    tasks.clear();
    // An empty list closes the dialog with no tasks, whereas rows without a selection are an
    // error.
    if (layer_list_.GetCount() == 0)
        return EndDialog(IDOK);
    std::vector<int> chosen = layer_list_.GetSelItems();
    if (chosen.empty())
        return velkor::show_error_box(velkor::load_string(res::str::at_least_one_feature_layer_should));
    // Ascending order makes the questions and the tasks follow the list from top to bottom.
    std::sort(chosen.begin(), chosen.end());
    for (int index : chosen) {
        // A skipped layer just adds no task, while "stop" ends the loop and leaves the dialog
        // open.
        if (check_layer(layers_.at(index).get(), names) == layer_outcome::stop)
            return;
    }
    EndDialog(IDOK);
}

// Tries the requested fields on a copy of the layer's field list, asks about conflicts and name
// corrections, and adds a task if the user agrees. The feature class itself is not changed here.
// The result tells the caller whether the layer got a task, is to be skipped, or ends the whole
// pass.
CAddXYZDlg::layer_outcome CAddXYZDlg::check_layer(ILayer* layer, const std::vector<std::wstring>& requested)
{
    IFeatureLayerPtr feature_layer{layer};
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    if (!feature_class)
        throw _com_error(E_POINTER);
    IFieldsPtr fields = ITablePtr(feature_class)->Fields();
    // The new fields are added to this clone, so the field checker sees the full list while the
    // real class keeps its own.
    IFieldsEditPtr copy{fields->Clone()};

    // Without a chosen reference the layer's own one decides whether the coordinates are angular.
    ISpatialReferencePtr target = spatial_reference_;
    if (!target)
        target = IGeoDatasetPtr(feature_class) ? IGeoDatasetPtr(feature_class)->SpatialReference() : nullptr;
    // Degrees written as DDM or DMS are text, so x and y then need string fields. A projected
    // target has no angles to convert, and the option has no effect.
    const bool angular_text = convert_angular_units_ && is_geographic(target.get());

    std::vector<std::pair<long, std::size_t>> added;  // position in the copy, position in `requested`
    std::wstring wrong_type;
    std::wstring existing;
    for (std::size_t i = 0; i < requested.size(); ++i) {
        const std::wstring& name = requested[i];
        const long found = fields->FindField(name);
        if (found < 0) {
            // FieldCount before AddField is the index the new field will get. If the class has 5
            // fields and x and z are missing from requested {x, y, z}, added becomes (5, 0) and
            // (6, 2).
            added.emplace_back(copy->FieldCount(), i);
            IFieldEditPtr field = gdb::new_field();
            field->put_Name(name);
            field->put_AliasName(name);
            field->put_Type(esriFieldTypeDouble);
            copy->AddField(field.get());
            continue;
        }
        const esriFieldType type = fields->Field(found)->Type();
        const std::wstring line = L" - " + name + L" [" + utils::to_wstring(type) + L"]\n";
        // Only x and y can become angular text; z stays a number. In that mode a Double field is
        // therefore wrong for x but usable for z, and a String field the other way round.
        const bool x_or_y = angular_text && (name == x_field_name || name == y_field_name);
        if (type == esriFieldTypeSingle || type == esriFieldTypeDouble)
            (x_or_y ? wrong_type : existing) += line;
        else if (type == esriFieldTypeString)
            (x_or_y ? existing : wrong_type) += line;
    }

    const std::wstring layer_name = layer->Name();
    // A field of the wrong type cannot take the values, so the only choices are to skip this layer
    // with OK or to stop.
    if (!wrong_type.empty()) {
        std::wstring text =
            velkor::format_string_1(res::str::add_xyz_the_following_fields_already, layer_name) + L"\n" + wrong_type;
        if (angular_text)
            text += L"\n" + velkor::load_string(res::str::as_you_selected_dms_conversion_you);
        text += L"\n" + velkor::load_string(res::str::skip_this_layer);
        return velkor::message_box(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? layer_outcome::skip
                                                                                : layer_outcome::stop;
    }
    // Fields of a fitting type can be reused. Yes goes on with them, No skips the layer, and
    // Cancel or closing the box stops.
    if (warn_if_field_exists && !existing.empty()) {
        const int answer = velkor::message_box(
            velkor::format_string_2(res::str::add_xyz_the_following_fields_already_exist_in, layer_name, existing),
            MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDNO)
            return layer_outcome::skip;
        if (answer != IDYES)
            return layer_outcome::stop;
    }

    // Corrections go into a copy, since requested is shared by all layers and a name valid in one
    // workspace may need changing in another.
    std::vector<std::wstring> names = requested;
    IEnumFieldErrorPtr errors;
    IFieldsPtr fixed;
    // The checker gets the workspace of this class because the naming rules depend on where the
    // data is stored.
    utils::run_field_checker(utils::get_workspace(IDatasetPtr(feature_class).get()).get(), copy.get(), errors, fixed);
    std::wstring report;
    if (errors) {
        errors->Reset();
        for (IFieldErrorPtr error = errors->Next(); error; error = errors->Next()) {
            const long index = error->FieldIndex();
            // Error positions refer to the whole copied list, so they are matched with the fields
            // added above. In the example, an error at index 6 leads to names[2], the z name;
            // errors on fields the class already had are passed over.
            const auto remembered =
                std::find_if(added.begin(), added.end(), [index](const auto& a) { return a.first == index; });
            if (remembered == added.end())
                continue;
            const std::wstring corrected = fixed->Field(index)->Name();
            names[remembered->second] = corrected;
            report += velkor::load_string(res::str::bad_field) + L" '" + copy->Field(index)->Name() + L"' (" +
                utils::field_name_error_text(error->FieldError()) + L")\r\n" +
                velkor::load_string(res::str::corrected_field) + L" '" + corrected + L"'\r\n\r\n";
        }
    }
    if (!report.empty()) {
        const int answer = velkor::message_box(
            velkor::format_string_2(res::str::the_following_errors_are_found_on, layer_name, report) + L"\r\n\r\n" +
                velkor::load_string(res::str::accept_changes_yes_or_skip_this),
            MB_YESNOCANCEL | MB_ICONQUESTION);
        // Nothing has been stored yet, so declining the corrected names leaves no trace of this
        // layer in tasks.
        if (answer == IDNO)
            return layer_outcome::skip;
        if (answer != IDYES)
            return layer_outcome::stop;
    }

    // names has entries only for the ticked coordinates, so the iterator moves on only for those.
    // With x and z ticked, z takes the second entry. Field names left empty in the task mark
    // coordinates that are not wanted.
    LayerTask task{feature_layer, {}, {}, {}};
    auto next = names.begin();
    if (add_x)
        task.x_field_name = *next++;
    if (add_y)
        task.y_field_name = *next++;
    if (add_z) {
        const std::wstring z = *next++;
        // With the 3D restriction on, a layer without z values still gets its task, but with an
        // empty z name. If z was the only coordinate ticked, all three names are then empty.
        if (!only_for_3d || utils::has_z(feature_class.get()))
            task.z_field_name = z;
    }
    tasks.push_back(std::move(task));
    return layer_outcome::task;
}
