#include "exchange/export2kml_dlg.h"

#include <cwctype>

#include "core/catalog_file_dialog.h"
#include "core/from_string.h"
#include "core/map_access.h"
#include "core/resource_text.h"
#include "platform/carto/ielement.h"
#include "platform/carto/igraphics_container.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipolycurve.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/window_messages.h"

namespace {

using velkor::load_string;

constexpr int use_selected_box = 530;
constexpr int records_label = 531;
constexpr int output_edit = 532;
constexpr int browse_button = 533;
constexpr int extent_radio = 535;
constexpr int graphics_radio = 536;
constexpr int features_radio = 537;
constexpr int label_list = 539;
constexpr int extrude_box = 540;
constexpr int by_field_radio = 541;
constexpr int altitude_field_list = 542;
constexpr int by_value_radio = 543;
constexpr int altitude_edit = 544;
constexpr int sides_box = 545;
constexpr int units_list = 546;
constexpr int boundary_combo_id = 547;
constexpr int mode_list = 549;
constexpr int label_box = 553;
constexpr int boundaries_box = 554;
constexpr int input_combo_id = 16528;
constexpr unsigned folder_icon = 10003;

struct text_value {
    unsigned text_id;
    int value;
};
constexpr text_value unit_table[] = {{16568, KMLOpts::feet}, {16567, KMLOpts::meters}};
constexpr text_value mode_table[] = {{16570, KMLOpts::absolute}, {16571, KMLOpts::clampedToGround}, {16572, KMLOpts::relativeToGround}};

class PolyLayerWithSelectionFilter final : public utils::clonable_filter_pred<ILayerPtr, PolyLayerWithSelectionFilter> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer{layer};
        IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
        if (!feature_class || feature_class->ShapeType() != esriGeometryPolygon)
            return false;
        ISelectionSetPtr selection = IFeatureSelectionPtr(layer)->SelectionSet();
        return selection && selection->Count() > 0;
    }
};

bool starts_with_no_case(const std::wstring& text, const std::wstring& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::towupper(text[i]) != std::towupper(prefix[i]))
            return false;
    }
    return true;
}

// Joins `shape` into `result`: the first shape is copied, the next ones united.
void join(IGeometryPtr& result, IGeometry* shape)
{
    if (!result)
        result = IGeometryPtr(IClonePtr(shape)->Clone());
    else
        result = ITopologicalOperatorPtr(result)->Union(shape);
}

}  // namespace

bool SelectKMLExportableLayers::operator()(const ILayerPtr& layer) const
{
    IFeatureLayerPtr feature_layer{layer};
    return feature_layer && feature_layer->FeatureClass();
}

CExport2KMLDlg::CExport2KMLDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_)
    : esri_dialog_base(resource_id, parent, document_)
{
    help_id = 337;
    const SelectKMLExportableLayers exportable;
    input_combo.set_filter(&exportable);
    const PolyLayerWithSelectionFilter polygons_with_selection;
    boundary_combo.set_filter(&polygons_with_selection);
    browse_output = [](const std::wstring& current) {
        velkor::file_request request;
        request.save = true;
        request.title = load_string(10198);
        request.filter = L"Google Earth (*.kml)";
        request.default_suffix = L"kml";
        request.start = current;
        return velkor::catalog_choose_file(request);
    };
    on_command(input_combo_id, CBN_SELCHANGE, [this] { on_input_changed(); });
    on_command(browse_button, BN_CLICKED, [this] { on_browse(); });
    for (int id : {extent_radio, graphics_radio, features_radio, extrude_box, by_field_radio, by_value_radio, label_box, boundaries_box})
        on_command(id, BN_CLICKED, [this] { update_state(); });
}

IFeatureLayerPtr CExport2KMLDlg::get_input_layer() const
{
    return IFeatureLayerPtr(input_combo.selected_layer());
}

bool CExport2KMLDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    IMapPtr map = document ? document->FocusMap() : nullptr;
    records_count.SubclassDlgItem(records_label, *this);
    input_combo.SubclassDlgItem(input_combo_id, *this);
    input_combo.attach_image_list();
    input_combo.set_map(map.get());
    if (ILayerPtr selected = document ? document->SelectedLayer() : nullptr)
        input_combo.select_layer(selected.get());
    w.set_item_icon(browse_button, folder_icon);
    boundary_combo.SubclassDlgItem(boundary_combo_id, *this);
    boundary_combo.attach_image_list();
    boundary_combo.set_map(map.get());
    w.enable_item(boundary_combo_id, true);
    w.reset_items(units_list);
    for (const text_value& unit : unit_table)
        w.add_item(units_list, load_string(unit.text_id), unit.value);
    w.reset_items(mode_list);
    for (const text_value& mode : mode_table)
        w.add_item(mode_list, load_string(mode.text_id), mode.value);
    SetDlgItemText(output_edit, output_path);

    on_input_changed();

    CheckDlgButton(extrude_box, extrude ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(altitude_edit, std::to_wstring(altitude_value));
    const bool by_field = extrude_by_field && w.item_count(altitude_field_list) > 0;
    CheckDlgButton(by_field ? by_field_radio : by_value_radio, BST_CHECKED);
    CheckDlgButton(sides_box, draw_sides ? BST_CHECKED : BST_UNCHECKED);
    const auto select_text = [&w](int list, const std::wstring& text) {
        const int item = w.find_string_exact(list, -1, text);
        if (item >= 0)
            w.set_current_index(list, item);
    };
    select_text(units_list, load_string(altitude_units == KMLOpts::meters ? 16567 : 16568));
    select_text(mode_list, load_string(altitude_mode == KMLOpts::clampedToGround ? 16571 : altitude_mode == KMLOpts::relativeToGround ? 16572 : 16570));
    CheckDlgButton(label_box, show_labels ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(boundaries_box, use_bound ? BST_CHECKED : BST_UNCHECKED);
    update_state();

    const int wanted = bound_type == selectedGraphics ? graphics_radio : bound_type == selectedFeatures ? features_radio : extent_radio;
    for (int id : {extent_radio, graphics_radio, features_radio})
        CheckDlgButton(id, BST_UNCHECKED);
    CheckDlgButton(w.item_enabled(wanted) ? wanted : extent_radio, BST_CHECKED);
    update_state();
    return true;
}

void CExport2KMLDlg::on_input_changed()
{
    ui::dialog_window& w = *window();
    ILayerPtr layer = input_combo.selected_layer();
    records_count.attribute_table(IAttributeTablePtr(layer).get());
    if (IFeatureLayerPtr feature_layer{layer}) {
        w.reset_items(altitude_field_list);
        w.reset_items(label_list);
        if (IFeatureClassPtr feature_class = feature_layer->FeatureClass()) {
            IFieldsPtr fields = ITablePtr(feature_class)->Fields();
            for (long i = 0; i < fields->FieldCount(); ++i) {
                IFieldPtr field = fields->Field(i);
                const esriFieldType type = field->Type();
                if (type >= esriFieldTypeSmallInteger && type <= esriFieldTypeDouble)
                    w.add_item(altitude_field_list, field->Name());
                if (type != esriFieldTypeGeometry)
                    w.add_item(label_list, field->Name());
            }
        }
        // The first field whose name starts with NAME, searched after the
        // first item and wrapping round to it.
        const int count = w.item_count(label_list);
        int label = count > 0 ? 0 : -1;
        for (int step = 1; step <= count; ++step) {
            const int item = step % count;
            if (starts_with_no_case(w.item_string(label_list, item), L"NAME")) {
                label = item;
                break;
            }
        }
        w.set_current_index(label_list, label);
        w.set_current_index(altitude_field_list, w.item_count(altitude_field_list) > 0 ? 0 : -1);
    }
    update_state();
    if (records_count.selected_records() > 0)
        CheckDlgButton(use_selected_box, BST_CHECKED);
}

bool CExport2KMLDlg::has_selected_polygon_graphic() const
{
    IGraphicsContainerSelectPtr select{document ? document->FocusMap() : nullptr};
    if (!select)
        return false;
    IEnumElementPtr elements = select->SelectedElements();
    if (!elements)
        return false;
    elements->Reset();
    while (IElementPtr element = elements->Next()) {
        IGeometryPtr shape = element->Geometry();
        if (shape && shape->GeometryType() == esriGeometryPolygon)
            return true;
    }
    return false;
}

void CExport2KMLDlg::update_state()
{
    ui::dialog_window& w = *window();
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    const bool extrude_on = checked(extrude_box);
    w.enable_item(boundary_combo_id, checked(features_radio));
    w.enable_item(label_list, checked(label_box));
    w.enable_item(by_field_radio, extrude_on && w.item_count(altitude_field_list) > 0);
    w.enable_item(altitude_field_list, extrude_on && checked(by_field_radio));
    w.enable_item(by_value_radio, extrude_on);
    w.enable_item(altitude_edit, extrude_on && checked(by_value_radio));
    for (int id : {sides_box, units_list, mode_list})
        w.enable_item(id, extrude_on);
    const bool selection = records_count.selected_records() > 0;
    w.enable_item(use_selected_box, selection);
    if (!selection)
        CheckDlgButton(use_selected_box, BST_UNCHECKED);
    const bool bounds = checked(boundaries_box);
    w.enable_item(extent_radio, bounds);
    w.enable_item(graphics_radio, bounds && has_selected_polygon_graphic());
    w.enable_item(features_radio, bounds && boundary_combo.GetCount() > 0);
}

void CExport2KMLDlg::on_browse()
{
    if (std::optional<std::wstring> chosen = browse_output(GetDlgItemText(output_edit))) {
        output_path = *chosen;
        SetDlgItemText(output_edit, output_path);
    }
}

void CExport2KMLDlg::save_data()
{
    ui::dialog_window& w = *window();
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    output_path = GetDlgItemText(output_edit);
    for (int id : {extent_radio, graphics_radio, features_radio}) {
        if (checked(id))
            chosen_boundary = id;
    }
    options.labelField = GetDlgItemText(label_list);
    options.showLabels = checked(label_box);
    options.useBound = checked(boundaries_box);
    options.useSelected = checked(use_selected_box) && w.item_enabled(use_selected_box);
    options.extrude = checked(extrude_box);
    options.extrudeByField = checked(by_field_radio);
    options.drawSides = checked(sides_box);
    if (options.extrudeByField) {
        options.extrudeField = GetDlgItemText(altitude_field_list);
    } else {
        try {
            options.extrudeValue = utils::from_string<double>(GetDlgItemText(altitude_edit));
        } catch (const utils::bad_from_string_cast&) {
            options.extrudeValue = 0;
        }
    }
    const std::wstring unit_text = GetDlgItemText(units_list);
    for (const text_value& unit : unit_table) {
        if (load_string(unit.text_id) == unit_text)
            options.altUnits = static_cast<KMLOpts::TAltUnits>(unit.value);
    }
    const std::wstring mode_text = GetDlgItemText(mode_list);
    for (const text_value& mode : mode_table) {
        if (load_string(mode.text_id) == mode_text)
            options.altMode = static_cast<KMLOpts::TExtrudeAltMode>(mode.value);
    }
}

void CExport2KMLDlg::OnOK()
{
    save_data();
    if (output_path.empty()) {
        velkor::message_box(load_string(16569), MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

IGeometryPtr CExport2KMLDlg::selected_graphics_union() const
{
    IGraphicsContainerSelectPtr select{document->FocusMap()};
    IEnumElementPtr elements = select ? select->SelectedElements() : nullptr;
    if (!elements)
        return nullptr;
    IGeometryPtr result;
    elements->Reset();
    while (IElementPtr element = elements->Next()) {
        IGeometryPtr shape = element->Geometry();
        if (!shape)
            continue;
        IGeometryPtr copy(IClonePtr(shape)->Clone());
        if (IPolycurvePtr curve{copy})
            curve->Densify(-1, -1);
        join(result, copy.get());
    }
    return result ? IGeometryPtr(IClonePtr(result)->Clone()) : nullptr;
}

IGeometryPtr CExport2KMLDlg::selected_features_union() const
{
    ILayerPtr layer = boundary_combo.selected_layer();
    ISelectionSetPtr selection = layer ? IFeatureSelectionPtr(layer)->SelectionSet() : nullptr;
    if (!selection)
        return nullptr;
    IGeometryPtr result;
    ICursorPtr cursor = selection->Search(nullptr, true);
    while (IRowPtr row = cursor->NextRow()) {
        IFeaturePtr feature{row};
        IGeometryPtr shape = feature ? feature->Shape() : nullptr;
        if (!shape)
            continue;
        // A join that fails leaves the boundary as it was.
        try {
            join(result, shape.get());
        } catch (const _com_error&) {
        }
    }
    return result;
}

IGeometryPtr CExport2KMLDlg::get_boundary_geometry() const
{
    switch (chosen_boundary) {
    case extent_radio: {
        IActiveViewPtr view = document ? document->ActiveView() : nullptr;
        return view ? IGeometryPtr(view->Extent()) : nullptr;
    }
    case graphics_radio: return selected_graphics_union();
    case features_radio: return selected_features_union();
    default: return nullptr;
    }
}
