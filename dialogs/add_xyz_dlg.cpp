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

namespace {

constexpr int layer_list_id = 10101;
constexpr int use_selected_id = 10120;
constexpr int add_x_id = 10103;
constexpr int add_y_id = 10106;
constexpr int add_z_id = 10108;
constexpr int x_name_id = 10102;
constexpr int y_name_id = 10105;
constexpr int z_name_id = 10107;
constexpr int only_3d_id = 10104;
constexpr int description_id = 10117;
constexpr int do_not_project_id = 10115;
constexpr int specify_id = 10116;
constexpr int convert_angular_id = 10114;
constexpr int angular_combo_id = 529;
constexpr int multipoint_combo_id = 10118;
constexpr int polyline_combo_id = 10113;
constexpr int polygon_combo_id = 10119;

int label_of(int check_id)
{
    switch (check_id) {
    case add_x_id: return 10109;
    case add_y_id: return 10110;
    default: return 10111;
    }
}

int edit_of(int check_id)
{
    switch (check_id) {
    case add_x_id: return x_name_id;
    case add_y_id: return y_name_id;
    default: return z_name_id;
    }
}

bool has_selected_features(ILayer* layer)
{
    return utils::has_selection(ITableSelectionPtr(layer).get());
}

bool is_geographic(ISpatialReference* reference)
{
    return IGeographicCoordinateSystemPtr(reference) != nullptr;
}

}  // namespace

CAddXYZDlg::CAddXYZDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_, const utils::filter_pred<ILayerPtr>* layer_filter)
    : esri_dialog_base(resource_id, parent, document_), layer_filter_(layer_filter ? layer_filter->clone() : nullptr)
{
    help_id = IDD;
    if (document)
        focus_map_ = document->FocusMap();
    on_command(use_selected_id, BN_CLICKED, [this] { on_use_selected_clicked(); });
    for (int id : {add_x_id, add_y_id, add_z_id})
        on_command(id, BN_CLICKED, [this, id] { on_add_clicked(id); });
    on_command(specify_id, BN_CLICKED, [this] { on_specify(); });
    on_command(do_not_project_id, BN_CLICKED, [this] {
        do_not_project_ = IsDlgButtonChecked(do_not_project_id) == BST_CHECKED;
        EnableDlgItem(description_id, !do_not_project_);
    });
    on_command(convert_angular_id, BN_CLICKED, [this] {
        convert_angular_units_ = IsDlgButtonChecked(convert_angular_id) == BST_CHECKED;
        EnableDlgItem(angular_combo_id, convert_angular_units_);
    });
    on_command(multipoint_combo_id, CBN_SELCHANGE, [this] { on_location_changed(multipoint_combo_id, esriGeometryMultipoint); });
    on_command(polyline_combo_id, CBN_SELCHANGE, [this] { on_location_changed(polyline_combo_id, esriGeometryPolyline); });
    on_command(polygon_combo_id, CBN_SELCHANGE, [this] { on_location_changed(polygon_combo_id, esriGeometryPolygon); });
}

void CAddXYZDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, x_name_id, x_field_name);
    DDX_Text(dx, y_name_id, y_field_name);
    DDX_Text(dx, z_name_id, z_field_name);
}

void CAddXYZDlg::rebuild_layers()
{
    layers_.clear();
    if (!focus_map_ || focus_map_->LayerCount() == 0)
        return;
    IEnumLayerPtr all = focus_map_->Layers(nullptr, true);
    for (utils::enum_iterator<IEnumLayer, ILayerPtr> it(all.get()), end; it != end; ++it) {
        if (utils::filter_accepts(layer_filter_.get(), *it))
            layers_.push_back(*it);
    }
    if (use_selected)
        std::erase_if(layers_, [](const ILayerPtr& layer) { return !has_selected_features(layer.get()); });
}

void CAddXYZDlg::on_use_selected_clicked()
{
    use_selected = IsDlgButtonChecked(use_selected_id) == BST_CHECKED;
    std::vector<ILayerPtr> chosen;
    for (int index : layer_list_.GetSelItems()) {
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

void CAddXYZDlg::on_add_clicked(int check_id)
{
    const bool on = IsDlgButtonChecked(check_id) == BST_CHECKED;
    (check_id == add_x_id ? add_x : check_id == add_y_id ? add_y : add_z) = on;
    EnableDlgItem(edit_of(check_id), on);
    EnableDlgItem(label_of(check_id), on);
    if (check_id == add_z_id)
        EnableDlgItem(only_3d_id, on);
}

void CAddXYZDlg::on_location_changed(int combo_id, esriGeometryType type)
{
    const int item = window() ? window()->current_index(combo_id) : -1;
    if (item >= 0)
        set_location(type, static_cast<std::int32_t>(window()->item_data(combo_id, item)));
}

void CAddXYZDlg::fill_location_combo(int combo_id, const velkor::PointLocation& kinds, esriGeometryType type)
{
    window()->reset_items(combo_id);
    int chosen = -1;
    for (const auto& [id, text] : kinds.locations()) {
        const int item = window()->add_item(combo_id, text, id);
        if (chosen < 0 && id == location(type))
            chosen = item;
    }
    window()->set_current_index(combo_id, chosen);
}

void CAddXYZDlg::on_specify()
{
    apply_chosen_spatial_reference(velkor::ask_spatial_reference(spatial_reference_.get()));
}

void CAddXYZDlg::apply_chosen_spatial_reference(ISpatialReferencePtr chosen)
{
    if (!chosen)
        return;
    spatial_reference_ = IProjectedCoordinateSystemPtr(chosen) || IGeographicCoordinateSystemPtr(chosen) ? chosen : nullptr;
    if (!has_window())
        return;
    CheckDlgButton(do_not_project_id, spatial_reference_ ? BST_UNCHECKED : BST_CHECKED);
    do_not_project_ = IsDlgButtonChecked(do_not_project_id) == BST_CHECKED;
    update_projection_controls();
}

void CAddXYZDlg::update_projection_controls()
{
    EnableDlgItem(description_id, !do_not_project_ && spatial_reference_);
    EnableDlgItem(do_not_project_id, spatial_reference_ != nullptr);
    SetDlgItemText(description_id, velkor::spatial_reference_description(spatial_reference_.get(), 15279));
}

bool CAddXYZDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    UpdateData(false);
    layer_list_.SubclassDlgItem(layer_list_id, *this);
    fill_location_combo(multipoint_combo_id, velkor::PointLocation(), esriGeometryMultipoint);
    fill_location_combo(polyline_combo_id, velkor::PointOfLineLocation(), esriGeometryPolyline);
    fill_location_combo(polygon_combo_id, velkor::PointOfPolygonLocation(), esriGeometryPolygon);

    rebuild_layers();
    if (std::none_of(layers_.begin(), layers_.end(), [](const ILayerPtr& l) { return has_selected_features(l.get()); })) {
        EnableDlgItem(use_selected_id, false);
        use_selected = false;
    }
    CheckDlgButton(use_selected_id, use_selected ? BST_CHECKED : BST_UNCHECKED);
    for (const ILayerPtr& layer : layers_)
        layer_list_.AddString(layer->Name());

    // The layers chosen in the table of contents start selected.
    IContentsViewPtr view = document ? document->CurrentContentsView() : nullptr;
    const VARIANT item = view ? view->SelectedItem() : VARIANT();
    if (item.vt() == VT_UNKNOWN) {
        auto select = [this](IUnknown* candidate) {
            for (std::size_t i = 0; i < layers_.size(); ++i) {
                if (IUnknownPtr(layers_[i]).get() == candidate)
                    layer_list_.SetSel(static_cast<int>(i), true);
            }
        };
        IUnknownPtr unknown = item.punkVal();
        if (ISetPtr set{unknown}) {
            set->Reset();
            for (IUnknownPtr member = set->Next(); member; member = set->Next())
                select(IUnknownPtr(ILayerPtr(member)).get());
        } else if (ILayerPtr layer{unknown}) {
            select(IUnknownPtr(layer).get());
        }
    }
    on_use_selected_clicked();

    CheckDlgButton(do_not_project_id, do_not_project_ ? BST_CHECKED : BST_UNCHECKED);
    update_projection_controls();
    EnableDlgItem(do_not_project_id, !do_not_project_);
    CheckDlgButton(convert_angular_id, convert_angular_units_ ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(add_x_id, add_x ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(add_y_id, add_y ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(add_z_id, add_z ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(only_3d_id, only_for_3d ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {add_x_id, add_y_id, add_z_id})
        on_add_clicked(id);

    window()->reset_items(angular_combo_id);
    window()->add_item(angular_combo_id, L"DDM");
    window()->add_item(angular_combo_id, L"DMS");
    window()->set_current_index(angular_combo_id, window()->find_string_exact(angular_combo_id, -1, angular_mode == 1 ? L"DDM" : L"DMS"));
    EnableDlgItem(angular_combo_id, convert_angular_units_);
    return true;
}

void CAddXYZDlg::OnOK()
{
    // A platform failure while a layer is looked at is shown; the dialog stays.
    try {
        ok_sequence();
    } catch (...) {
        velkor::show_handler_failure(15556, L"\n", 15557);
    }
}

void CAddXYZDlg::ok_sequence()
{
    UpdateData(true);
    use_selected = IsDlgButtonChecked(use_selected_id) == BST_CHECKED;
    only_for_3d = IsDlgButtonChecked(only_3d_id) == BST_CHECKED;
    do_not_project_ = IsDlgButtonChecked(do_not_project_id) == BST_CHECKED;
    convert_angular_units_ = IsDlgButtonChecked(convert_angular_id) == BST_CHECKED;
    angular_mode = GetDlgItemText(angular_combo_id) == L"DMS" ? 0 : 1;

    std::wstring errors;
    std::vector<std::wstring> names;
    const struct {
        bool add;
        const std::wstring& name;
        unsigned message;
    } coordinates[] = {{add_x, x_field_name, 15264}, {add_y, y_field_name, 15265}, {add_z, z_field_name, 15266}};
    for (const auto& c : coordinates) {
        if (!c.add)
            continue;
        if (c.name.empty())
            errors += L" - " + velkor::load_string(c.message) + L"\n";
        else
            names.push_back(c.name);
    }
    if (!errors.empty())
        return velkor::show_error_box(velkor::load_string(15267) + L"\n" + errors);
    if (names.empty())
        return velkor::show_error_box(velkor::load_string(15268));
    std::vector<std::wstring> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return velkor::show_error_box(velkor::load_string(15269));

    tasks.clear();
    if (layer_list_.GetCount() == 0)
        return EndDialog(IDOK);
    std::vector<int> chosen = layer_list_.GetSelItems();
    if (chosen.empty())
        return velkor::show_error_box(velkor::load_string(15270));
    std::sort(chosen.begin(), chosen.end());
    for (int index : chosen) {
        if (check_layer(layers_.at(index).get(), names) == layer_outcome::stop)
            return;
    }
    EndDialog(IDOK);
}

CAddXYZDlg::layer_outcome CAddXYZDlg::check_layer(ILayer* layer, const std::vector<std::wstring>& requested)
{
    IFeatureLayerPtr feature_layer{layer};
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    if (!feature_class)
        throw _com_error(E_POINTER);
    IFieldsPtr fields = ITablePtr(feature_class)->Fields();
    IFieldsEditPtr copy{fields->Clone()};

    ISpatialReferencePtr target = spatial_reference_;
    if (!target)
        target = IGeoDatasetPtr(feature_class) ? IGeoDatasetPtr(feature_class)->SpatialReference() : nullptr;
    const bool angular_text = convert_angular_units_ && is_geographic(target.get());

    std::vector<std::pair<long, std::size_t>> added;  // position in the copy, position in `requested`
    std::wstring wrong_type;
    std::wstring existing;
    for (std::size_t i = 0; i < requested.size(); ++i) {
        const std::wstring& name = requested[i];
        const long found = fields->FindField(name);
        if (found < 0) {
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
        const bool x_or_y = angular_text && (name == x_field_name || name == y_field_name);
        if (type == esriFieldTypeSingle || type == esriFieldTypeDouble)
            (x_or_y ? wrong_type : existing) += line;
        else if (type == esriFieldTypeString)
            (x_or_y ? existing : wrong_type) += line;
    }

    const std::wstring layer_name = layer->Name();
    if (!wrong_type.empty()) {
        std::wstring text = velkor::format_string_1(15271, layer_name) + L"\n" + wrong_type;
        if (angular_text)
            text += L"\n" + velkor::load_string(15272);
        text += L"\n" + velkor::load_string(15273);
        return velkor::message_box(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? layer_outcome::skip : layer_outcome::stop;
    }
    if (warn_if_field_exists && !existing.empty()) {
        const int answer = velkor::message_box(velkor::format_string_2(15274, layer_name, existing), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDNO)
            return layer_outcome::skip;
        if (answer != IDYES)
            return layer_outcome::stop;
    }

    std::vector<std::wstring> names = requested;
    IEnumFieldErrorPtr errors;
    IFieldsPtr fixed;
    utils::run_field_checker(utils::get_workspace(IDatasetPtr(feature_class).get()).get(), copy.get(), errors, fixed);
    std::wstring report;
    if (errors) {
        errors->Reset();
        for (IFieldErrorPtr error = errors->Next(); error; error = errors->Next()) {
            const long index = error->FieldIndex();
            const auto remembered = std::find_if(added.begin(), added.end(), [index](const auto& a) { return a.first == index; });
            if (remembered == added.end())
                continue;
            const std::wstring corrected = fixed->Field(index)->Name();
            names[remembered->second] = corrected;
            report += velkor::load_string(15275) + L" '" + copy->Field(index)->Name() + L"' (" +
                      utils::field_name_error_text(error->FieldError()) + L")\r\n" + velkor::load_string(15276) + L" '" + corrected +
                      L"'\r\n\r\n";
        }
    }
    if (!report.empty()) {
        const int answer = velkor::message_box(velkor::format_string_2(15277, layer_name, report) + L"\r\n\r\n" + velkor::load_string(15278),
                                               MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDNO)
            return layer_outcome::skip;
        if (answer != IDYES)
            return layer_outcome::stop;
    }

    LayerTask task{feature_layer, {}, {}, {}};
    auto next = names.begin();
    if (add_x)
        task.x_field_name = *next++;
    if (add_y)
        task.y_field_name = *next++;
    if (add_z) {
        const std::wstring z = *next++;
        if (!only_for_3d || utils::has_z(feature_class.get()))
            task.z_field_name = z;
    }
    tasks.push_back(std::move(task));
    return layer_outcome::task;
}
