/*
 * Lets the user choose a layer, the sizes to calculate, their field names and the units, and
 * checks all this before closing. on_layer_changed is the hub: it sets current_layer_ and
 * data_reference_, then refills the unit lists according to whether the data is geographic,
 * projected or neither; the other handlers redo parts of that work. measuring_reference_ is the
 * projection to measure in, or null. ok_sequence validates the names and, as its last step, stores
 * the units that the getters return once the window is gone.
 */
#include "core_ui/message_box.h"
#include "dialogs/calc_size_dlg.h"

#include <algorithm>
#include <set>

#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/layer_utils.h"
#include "core/map_access.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "dialogs/spatial_reference_choice.h"
#include "dialogs/string_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/units.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

// The esriUnits code for degrees, and so its key in units_. It is the one code that
// fill_all_linear leaves out.
constexpr int decimal_degrees = 11;

// Marks the list entry that stands for the projection's own unit. The handlers compare this text
// to tell that entry from the same unit chosen from the plain list, because the marked one has to
// follow a change of projection.
const std::wstring projection_defined = L"projection defined";

}  // namespace

CCalcSizeDlg::CCalcSizeDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                           const utils::filter_pred<ILayerPtr>* layer_filter)
    : esri_dialog_base(resource_id, parent, document_)
{
    help_id = IDD;
    layer_combo_.set_filter(layer_filter);
    if (document)
        focus_map_ = document->FocusMap();
    // Code 0, unknown units, gets no entry. OnInitDialog relies on this: a setting of 0 is not
    // found in units_, so no output unit is preselected.
    for (int code = 1; code <= 12; ++code)
        units_[code] = utils::create_unit(code);
    const int first_name = res::str::calc_size_length;
    for (int key = Length; key <= Hectares; ++key) {
        // The controls come in threes with consecutive ids: check box, label, edit. Area, with key
        // 2, has its check box at length_check + 6, its label at + 7 and its edit at + 8. The
        // default field names are consecutive strings in key order too, so neither the ids nor the
        // enum can be reordered alone.
        const int check = res::calc_size_dlg::length_check + 3 * key;
        parameters_[key] = {key, true, velkor::load_string(first_name + key), check, check + 2, check + 1};
    }
    on_command(res::calc_size_dlg::layer_combo, CBN_SELCHANGE, [this] { on_layer_changed(); });
    on_command(res::calc_size_dlg::source_units, CBN_SELCHANGE, [this] { on_source_units_changed(); });
    on_command(res::calc_size_dlg::use_source, BN_CLICKED, [this] { on_use_source_clicked(); });
    on_command(res::calc_size_dlg::use_selected, BN_CLICKED,
               [this] { use_selected = IsDlgButtonChecked(res::calc_size_dlg::use_selected) == BST_CHECKED; });
    on_command(res::calc_size_dlg::specify, BN_CLICKED, [this] {
        // The picker starts from the projection chosen earlier, or from the data's own reference
        // if there is none.
        apply_chosen_spatial_reference(
            velkor::ask_spatial_reference(measuring_reference_ ? measuring_reference_.get() : data_reference_.get()));
    });
}

void CCalcSizeDlg::set_parameter_enabled(int key, bool enabled)
{
    if (auto found = parameters_.find(key); found != parameters_.end())
        found->second.enabled = enabled;
}

void CCalcSizeDlg::set_parameter_field_name(int key, const std::wstring& name)
{
    if (auto found = parameters_.find(key); found != parameters_.end())
        found->second.field_name = name;
}

std::wstring CCalcSizeDlg::parameter_name(int key)
{
    static const wchar_t* const names[] = {L"Length", L"Perimeter", L"Area", L"Acres", L"Hectares"};
    return key >= 0 && key <= Hectares ? names[key] : L"unknown CCalcSizeDlg::CalcParameter type";
}

IFeatureLayerPtr CCalcSizeDlg::input_layer() const
{
    return IFeatureLayerPtr(layer_combo_.selected_layer());
}

bool CCalcSizeDlg::is_angular(const IUnitPtr& unit) const
{
    return IAngularUnitPtr(unit) != nullptr;
}

IUnitPtr CCalcSizeDlg::selected_output_unit() const
{
    // While the window exists the list itself is the source; afterwards it is the unit stored by
    // ok_sequence. This keeps is_parameter_applicable and parameter_field_name usable after the
    // dialog has closed.
    return has_window() ? output_combo_.selected_unit().unit : output_unit_;
}

IUnitPtr CCalcSizeDlg::output_units() const
{
    return selected_output_unit();
}

bool CCalcSizeDlg::is_parameter_applicable(int key) const
{
    if (!current_layer_ || key > Hectares || key < 0)
        return false;
    // A layer without a feature class counts as having no geometry, so none of the parameters
    // applies to it.
    IFeatureClassPtr feature_class = current_layer_->FeatureClass();
    const esriGeometryType type = feature_class ? feature_class->ShapeType() : esriGeometryNull;
    switch (key) {
    case Length: return type == esriGeometryPolyline || type == esriGeometryLine;
    case Perimeter:
    case Area: return type == esriGeometryPolygon;
    // Acres and hectares need a linear output unit. With degrees as the output, a polygon layer
    // still offers perimeter and area but not these two.
    default: return type == esriGeometryPolygon && !is_angular(selected_output_unit());
    }
}

std::wstring CCalcSizeDlg::parameter_field_name(int key) const
{
    const auto found = parameters_.find(key);
    if (found == parameters_.end() || !found->second.enabled || !is_parameter_applicable(key))
        return {};
    return found->second.field_name;
}

void CCalcSizeDlg::update_parameter_controls()
{
    for (const auto& [key, p] : parameters_) {
        const bool applicable = is_parameter_applicable(key);
        EnableDlgItem(p.check_id, applicable);
        // The box shows the combined state, but p.enabled itself is left alone. If Area is
        // enabled, it shows unchecked for a polyline layer and comes back checked when a polygon
        // layer is selected again.
        CheckDlgButton(p.check_id, applicable && p.enabled ? BST_CHECKED : BST_UNCHECKED);
        EnableDlgItem(p.edit_id, applicable && p.enabled);
        EnableDlgItem(p.label_id, applicable && p.enabled);
    }
}

void CCalcSizeDlg::update_projection_controls(bool on)
{
    EnableDlgItem(res::calc_size_dlg::projection_group, on);
    EnableDlgItem(res::calc_size_dlg::specify, on);
    EnableDlgItem(res::calc_size_dlg::use_source, on && measuring_reference_);
    // Without a projection to measure in, using the source is the one possible choice, so the box
    // is checked here and was disabled above.
    if (!on || !measuring_reference_) {
        SetDlgItemText(res::calc_size_dlg::measuring_description, L"");
        CheckDlgButton(res::calc_size_dlg::use_source, BST_CHECKED);
    } else {
        SetDlgItemText(res::calc_size_dlg::measuring_description,
                       velkor::spatial_reference_description(measuring_reference_.get(), res::str::calc_size_type));
    }
    // Reads the box after the branch above may have checked it, so this line has to stay last.
    EnableDlgItem(res::calc_size_dlg::measuring_description,
                  IsDlgButtonChecked(res::calc_size_dlg::use_source) != BST_CHECKED);
}

void CCalcSizeDlg::enable_output_units(bool enable)
{
    EnableDlgItem(res::calc_size_dlg::output_group, enable);
    EnableDlgItem(res::calc_size_dlg::output_units, enable);
}

void CCalcSizeDlg::fill_all_linear(CCoordUnitsComboBox& combo)
{
    combo.ResetContent();
    // The units list belongs to the entries of the combo and is emptied together with them, so
    // that the two stay in step when new units are added.
    combo.units.clear();
    for (const auto& [code, unit] : units_) {
        if (code != decimal_degrees)
            combo.add_unit(unit.get(), L"");
    }
}

void CCalcSizeDlg::fill_only(CCoordUnitsComboBox& combo, const unit_item& item)
{
    combo.ResetContent();
    combo.units.clear();
    combo.insert_unit(item);
    combo.SetCurSel(0);
}

void CCalcSizeDlg::reselect(CCoordUnitsComboBox& combo, const unit_item& item)
{
    // The entry is looked up by its displayed text, since the lists are rebuilt each time and an
    // old index means nothing. An empty item, or one the new list does not offer, falls back to
    // the first entry.
    const int index = item.empty() ? -1 : combo.FindStringExact(-1, CCoordUnitsComboBox::item_text(item));
    combo.SetCurSel(index >= 0 ? index : 0);
}

bool CCalcSizeDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    source_combo_.SubclassDlgItem(res::calc_size_dlg::source_units, *this);
    output_combo_.SubclassDlgItem(res::calc_size_dlg::output_units, *this);
    layer_combo_.SubclassDlgItem(res::calc_size_dlg::layer_combo, *this);
    records_.SubclassDlgItem(res::calc_size_dlg::records, *this);
    // With no map or an empty one the lists stay unfilled and current_layer_ stays null, so no
    // parameter can apply.
    if (!focus_map_ || focus_map_->LayerCount() == 0)
        return true;
    layer_combo_.attach_image_list();
    source_combo_.attach_image_list();
    output_combo_.attach_image_list();
    layer_combo_.set_map(focus_map_.get());
    layer_combo_.fill();
    if (preselect_contents_layer)
        layer_combo_.select_layer(utils::selected_layer(document.get(), nullptr, utils::several_selected::none).get());
    // Both lists are filled and given a selection before on_layer_changed runs below, because that
    // method starts by reading the current selections as the user's previous choice.
    for (auto* combo : {&source_combo_, &output_combo_}) {
        for (const auto& [code, unit] : units_)
            combo->add_unit(unit.get(), L"");
    }
    source_combo_.SetCurSel(0);
    // Without a default output unit in the settings ("Unknown units") the
    // layer's own unit is proposed once the layer is known.
    if (units_.count(output_units_setting))
        reselect(output_combo_, {units_[output_units_setting], L""});
    else
        output_combo_.SetCurSel(-1);
    // The names are written to the edits just once. Later layer changes merely enable or disable
    // the edits, so what the user has typed survives them.
    for (const auto& [key, p] : parameters_)
        SetDlgItemText(p.edit_id, p.field_name);
    on_layer_changed();
    return true;
}

void CCalcSizeDlg::on_layer_changed()
{
    // Both selections are read before any list is emptied. An index of -1 means that no output
    // unit has been chosen yet, which is passed on as an empty item.
    const unit_item previous_output = output_combo_.GetCurSel() >= 0 ? output_combo_.selected_unit() : unit_item{};
    const unit_item previous_source = source_combo_.selected_unit();
    current_layer_ = input_layer();
    records_.attribute_table(IAttributeTablePtr(current_layer_).get());
    // Limiting the calculation to selected records is proposed whenever the layer has some. This
    // is decided anew for each layer, so a box the user cleared is checked again after a change to
    // a layer with a selection.
    const bool has_selection = records_.selected_records() > 0;
    EnableDlgItem(res::calc_size_dlg::use_selected, has_selection);
    CheckDlgButton(res::calc_size_dlg::use_selected, has_selection ? BST_CHECKED : BST_UNCHECKED);
    use_selected = has_selection;

    IFeatureClassPtr feature_class = current_layer_ ? current_layer_->FeatureClass() : nullptr;
    IGeoDatasetPtr geo{feature_class};
    data_reference_ = geo ? geo->SpatialReference() : nullptr;
    // Data without a reference is treated like data with an unknown one, which is what
    // on_source_units_changed tests for before it rebuilds the output list.
    if (!data_reference_)
        data_reference_ = create_unknown_coordinate_system();
    SetDlgItemText(res::calc_size_dlg::data_description,
                   velkor::spatial_reference_description(data_reference_.get(), res::str::calc_size_type));

    if (IGeographicCoordinateSystemPtr geographic{data_reference_}) {
        SetDlgItemText(res::calc_size_dlg::use_source, velkor::load_string(res::str::do_not_project_data));
        update_projection_controls(true);
        EnableDlgItem(res::calc_size_dlg::source_group, false);
        EnableDlgItem(res::calc_size_dlg::source_units, false);
        fill_only(source_combo_, {geographic->CoordinateUnit(), L""});
        // Geographic data that is not projected is measured in its own angular unit, so the output
        // list holds just that unit and is locked. Once a projection is chosen, linear units make
        // sense and the projection's own unit is offered with them.
        if (IsDlgButtonChecked(res::calc_size_dlg::use_source) == BST_CHECKED || !measuring_reference_) {
            enable_output_units(false);
            fill_only(output_combo_, source_combo_.selected_unit());
        } else {
            enable_output_units(true);
            fill_all_linear(output_combo_);
            output_combo_.add_unit(IProjectedCoordinateSystemPtr(measuring_reference_)->CoordinateUnit().get(),
                                   projection_defined);
            reselect(output_combo_, previous_source);
        }
    } else if (IProjectedCoordinateSystemPtr projected{data_reference_}) {
        update_projection_controls(true);
        SetDlgItemText(res::calc_size_dlg::use_source, velkor::load_string(res::str::use_source_projection));
        EnableDlgItem(res::calc_size_dlg::source_group, false);
        EnableDlgItem(res::calc_size_dlg::source_units, false);
        fill_only(source_combo_, {projected->CoordinateUnit(), L""});
        enable_output_units(true);
        fill_all_linear(output_combo_);
        // The projection whose unit is marked in the list is the data's own, or the one picked by
        // the user when the source is not used.
        IProjectedCoordinateSystemPtr defining = IsDlgButtonChecked(res::calc_size_dlg::use_source) == BST_CHECKED
            ? projected
            : IProjectedCoordinateSystemPtr(measuring_reference_);
        if (defining)
            output_combo_.add_unit(defining->CoordinateUnit().get(), projection_defined);
        // No unit chosen yet, one not offered here, or the projection's: the
        // new projection's unit.
        const bool offered = !previous_output.empty() &&
            output_combo_.FindStringExact(-1, CCoordUnitsComboBox::item_text(previous_output)) >= 0;
        // For example, plain kilometres stay selected across projected layers, while an entry
        // marked as the projection's moves along: feet of the old layer become metres if the new
        // layer is in metres.
        const bool follow_projection = !offered || previous_output.extra == projection_defined;
        reselect(output_combo_,
                 follow_projection && defining ? unit_item{IUnitPtr(defining->CoordinateUnit()), projection_defined}
                                               : previous_output);
    } else {
        // Data with an unknown system cannot be projected, so those controls are switched off and
        // the user states the source unit instead. The output then follows it: an angular source
        // locks the output to the same unit, a linear one allows the linear units.
        update_projection_controls(false);
        SetDlgItemText(res::calc_size_dlg::use_source, velkor::load_string(res::str::do_not_project_data));
        EnableDlgItem(res::calc_size_dlg::source_group, true);
        EnableDlgItem(res::calc_size_dlg::source_units, true);
        source_combo_.ResetContent();
        source_combo_.units.clear();
        for (const auto& [code, unit] : units_)
            source_combo_.add_unit(unit.get(), L"");
        reselect(source_combo_, previous_source.empty() ? unit_item{units_[decimal_degrees], L""} : previous_source);
        if (is_angular(source_combo_.selected_unit().unit)) {
            fill_only(output_combo_, source_combo_.selected_unit());
            enable_output_units(false);
        } else {
            fill_all_linear(output_combo_);
            reselect(output_combo_, previous_output);
            enable_output_units(true);
        }
    }
    update_parameter_controls();
}

void CCalcSizeDlg::on_source_units_changed()
{
    if (IUnknownCoordinateSystemPtr(data_reference_)) {
        // Remembered before the list is rebuilt. After a change from degrees to feet the
        // remembered unit is degrees, which the linear list lacks, so reselect takes its first
        // entry.
        const unit_item remembered = output_combo_.selected_unit();
        if (is_angular(source_combo_.selected_unit().unit)) {
            fill_only(output_combo_, source_combo_.selected_unit());
            enable_output_units(false);
        } else {
            fill_all_linear(output_combo_);
            reselect(output_combo_, remembered);
            enable_output_units(true);
        }
    }
    // Needed even if the lists did not change much: whether acres and hectares apply depends on
    // the output unit just selected.
    update_parameter_controls();
}

void CCalcSizeDlg::on_use_source_clicked()
{
    const bool use_source = IsDlgButtonChecked(res::calc_size_dlg::use_source) == BST_CHECKED;
    EnableDlgItem(res::calc_size_dlg::measuring_description, !use_source);
    // The same choice of units as in on_layer_changed, but for an unchanged layer, so the source
    // list is left as it is. Data with an unknown system has no branch here, as its units do not
    // depend on this box.
    if (IGeographicCoordinateSystemPtr(data_reference_)) {
        if (measuring_reference_ && !use_source) {
            enable_output_units(true);
            const unit_item remembered = output_combo_.selected_unit();
            fill_all_linear(output_combo_);
            output_combo_.add_unit(IProjectedCoordinateSystemPtr(measuring_reference_)->CoordinateUnit().get(),
                                   projection_defined);
            reselect(output_combo_, remembered);
        } else {
            enable_output_units(false);
            fill_only(output_combo_, source_combo_.selected_unit());
        }
    } else if (IProjectedCoordinateSystemPtr projected{data_reference_}) {
        enable_output_units(true);
        const unit_item remembered = output_combo_.selected_unit();
        fill_all_linear(output_combo_);
        IProjectedCoordinateSystemPtr defining =
            use_source ? projected : IProjectedCoordinateSystemPtr(measuring_reference_);
        unit_item defined{defining ? IUnitPtr(defining->CoordinateUnit()) : nullptr, projection_defined};
        output_combo_.insert_unit(defined);
        // A selected projection unit is swapped for that of the other projection. With data in
        // feet and a measuring projection in metres, clearing the box moves the marked entry from
        // feet to metres, whereas a plain choice of miles stays.
        reselect(output_combo_, remembered.extra == projection_defined ? defined : remembered);
    }
    update_parameter_controls();
}

void CCalcSizeDlg::apply_chosen_spatial_reference(ISpatialReferencePtr chosen)
{
    if (!chosen)
        return;
    // A reference that is not projected is dropped, which also discards an earlier choice. So
    // measuring_reference_ is either null or a projected system, and the handlers can use its
    // coordinate unit after a mere null test.
    measuring_reference_ = IProjectedCoordinateSystemPtr(chosen) ? chosen : nullptr;
    if (!has_window())
        return;
    CheckDlgButton(res::calc_size_dlg::use_source, measuring_reference_ ? BST_UNCHECKED : BST_CHECKED);
    // Checking the box from code sends no click notification, so the handler is called directly to
    // bring the unit lists in line.
    on_use_source_clicked();
    EnableDlgItem(res::calc_size_dlg::use_source, measuring_reference_ != nullptr);
    SetDlgItemText(res::calc_size_dlg::measuring_description,
                   velkor::spatial_reference_description(measuring_reference_.get(), res::str::calc_size_type));
}

bool CCalcSizeDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        for (auto& [key, p] : parameters_) {
            if (p.check_id != id)
                continue;
            // This is where a user's click changes the stored flag, which
            // update_parameter_controls later combines with what the layer allows. Ids that belong
            // to no parameter fall through to the base class.
            p.enabled = IsDlgButtonChecked(id) == BST_CHECKED;
            EnableDlgItem(p.edit_id, p.enabled);
            EnableDlgItem(p.label_id, p.enabled);
            return true;
        }
    }
    return esri_dialog_base::OnCommand(id, code);
}

void CCalcSizeDlg::OnOK()
{
    // A platform failure while the fields are read is shown; the dialog stays.
    try {
        ok_sequence();
    } catch (...) {
        velkor::show_handler_failure(res::str::handler_com_error, L"\n", res::str::handler_unknown_exception);
    }
}

void CCalcSizeDlg::ok_sequence()
{
    const bool do_not_project = IsDlgButtonChecked(res::calc_size_dlg::use_source) == BST_CHECKED;
    if (!do_not_project && !measuring_reference_ && !IProjectedCoordinateSystemPtr(data_reference_))
        return;

    std::wstring errors;
    // Groups the parameters by field name, while to_compute receives the first key of each name.
    // If Area and Acres both use SIZE, the group holds 2 and 3 and to_compute holds 2; the group
    // of two is then reported as a duplicate below.
    std::map<std::wstring, std::vector<int>> by_name;
    std::vector<int> to_compute;
    for (auto& [key, p] : parameters_) {
        if (!is_parameter_applicable(key) || !p.enabled)
            continue;
        std::wstring name = GetDlgItemText(p.edit_id);
        const auto first = name.find_first_not_of(L" \t");
        // Strips spaces and tabs at both ends. For two spaces, AREA and one space, the first kept
        // index is 2 and the last is 5, so 4 characters are taken. A name of blanks alone becomes
        // empty and is reported as missing.
        name = first == std::wstring::npos ? L"" : name.substr(first, name.find_last_not_of(L" \t") - first + 1);
        p.field_name = name;
        if (name.empty()) {
            errors += L" - " + parameter_name(key) + L" " + velkor::load_string(res::str::field_name_is_not_specified) +
                L"\n";
            continue;
        }
        auto& keys = by_name[name];
        if (keys.empty())
            to_compute.push_back(key);
        keys.push_back(key);
    }
    // Each kind of problem is collected for all parameters and shown in one message. Returning
    // without EndDialog keeps the window open for corrections.
    if (!errors.empty())
        return velkor::show_error_box(velkor::load_string(res::str::calc_size_you_should_correct_the_following_error) +
                                      L"\n" + errors);
    if (to_compute.empty())
        return velkor::show_error_box(
            velkor::load_string(res::str::calc_size_no_parameters_to_calculate_are_specified));
    std::wstring shared;
    for (const auto& [name, keys] : by_name) {
        if (keys.size() < 2)
            continue;
        shared += L" * " + velkor::format_string_1(res::str::field_name_is_used_for_parameters, name) + L"\n";
        for (int key : keys)
            shared += L"    - " + parameter_name(key) + L"\n";
    }
    if (!shared.empty())
        return velkor::show_error_box(velkor::load_string(res::str::there_are_duplicated_field_names) + L"\n" + shared);

    IFeatureClassPtr feature_class = current_layer_ ? current_layer_->FeatureClass() : nullptr;
    if (!feature_class)
        throw _com_error(E_POINTER);
    IFieldsPtr fields = ITablePtr(feature_class)->Fields();
    // The new fields are added to a clone, so the feature class is not changed by the check.
    IFieldsEditPtr copy{fields->Clone()};
    std::vector<std::pair<long, int>> added;
    std::wstring existing;
    std::wstring incompatible;
    for (int key : to_compute) {
        const std::wstring& name = parameters_[key].field_name;
        const long found = fields->FindField(name);
        if (found < 0) {
            // The count before the insertion is the index the new field will get. In a class of 6
            // fields the first new one is remembered as 6 and the next as 7, which lets an error
            // that names an index be traced back to its parameter.
            added.emplace_back(copy->FieldCount(), key);
            IFieldEditPtr field = gdb::new_field();
            field->put_Name(name);
            field->put_AliasName(name);
            field->put_Type(esriFieldTypeDouble);
            copy->AddField(field.get());
            continue;
        }
        // A field that already exists can be reused if it holds floating-point numbers; any other
        // type is refused below.
        const esriFieldType type = fields->Field(found)->Type();
        const std::wstring line = L" - " + name + L" [" + utils::to_wstring(type) + L"]\n";
        (type == esriFieldTypeSingle || type == esriFieldTypeDouble ? existing : incompatible) += line;
    }
    if (!incompatible.empty())
        return velkor::show_error_box(velkor::load_string(res::str::the_following_fields_already_exist_in) + L"\n" +
                                      incompatible);
    if (warn_if_field_exists && !existing.empty() &&
        velkor::message_box(velkor::format_string_1(res::str::calc_size_the_following_fields_already, existing),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    IEnumFieldErrorPtr field_errors;
    IFieldsPtr fixed;
    // Tests the names against the rules of the workspace that holds the feature class, and yields
    // both the errors and a field list with corrected names.
    utils::run_field_checker(utils::get_workspace(IDatasetPtr(feature_class).get()).get(), copy.get(), field_errors,
                             fixed);
    std::wstring report;
    if (field_errors) {
        field_errors->Reset();
        for (IFieldErrorPtr error = field_errors->Next(); error; error = field_errors->Next()) {
            const long index = error->FieldIndex();
            const auto remembered =
                std::find_if(added.begin(), added.end(), [index](const auto& a) { return a.first == index; });
            // Errors on fields the class already had are passed over, since the dialog can rename
            // just those it is about to add.
            if (remembered == added.end())
                continue;
            const std::wstring corrected = fixed->Field(index)->Name();
            // The corrected name is stored before the user is asked. If the answer is no, the edit
            // still shows the typed name, and the next OK reads it from there again.
            parameters_[remembered->second].field_name = corrected;
            report += velkor::load_string(res::str::calc_size_bad_field) + L" '" + copy->Field(index)->Name() + L"' (" +
                utils::field_name_error_text(error->FieldError()) + L")\r\n" +
                velkor::load_string(res::str::calc_size_corrected_field) + L" '" + corrected + L"'\r\n\r\n";
        }
    }
    if (!report.empty() &&
        velkor::message_box(velkor::load_string(res::str::the_following_errors_are_found) + L"\r\n\r\n" + report +
                                L"\r\n\r\n" + velkor::load_string(res::str::calc_size_accept_changes),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    // The units are copied out of the lists while the window still exists, since the getters need
    // them after it has closed.
    output_unit_ = output_combo_.selected_unit().unit;
    if (do_not_project) {
        // Without projecting, the reference handed to the caller is the data's own if that is
        // projected and null otherwise, and the source unit is the one shown in the source list.
        // With projecting, the shapes are measured in the projection's coordinates, so its unit is
        // the source unit.
        measuring_reference_ = IProjectedCoordinateSystemPtr(data_reference_) ? data_reference_ : nullptr;
        source_unit_ = source_combo_.selected_unit().unit;
    } else {
        source_unit_ = IUnitPtr(IProjectedCoordinateSystemPtr(measuring_reference_)->CoordinateUnit());
    }
    EndDialog(IDOK);
}
