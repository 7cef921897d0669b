/*
 * Runs the options dialog of a KML export and works out the boundary geometry the user chose.
 * OnInitDialog fills the controls from the members and lets on_input_changed list the fields of
 * the selected layer; clicks on the governing controls lead to update_state, which decides what is
 * enabled. OnOK copies the controls into the options through save_data and closes the dialog only
 * if the output path is accepted. get_boundary_geometry relies on the boundary choice that
 * save_data stored, not on the radio buttons.
 */
#include "core_ui/message_box.h"
#include "exchange/export2kml_dlg.h"

#include <cwctype>

#include "core_ui/catalog_file_dialog.h"
#include "core_ui/output_questions.h"
#include "core/from_string.h"
#include "core/map_access.h"
#include "core/resource_text.h"
#include "exchange/polygon_selection_filter.h"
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
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using velkor::load_string;

// Ties a string resource to an option value. The lists are filled from these tables, and save_data
// finds the value again by comparing the shown text with the loaded string, so the texts within
// one table must differ.
struct text_value {
    unsigned text_id;
    int value;
};
constexpr text_value unit_table[] = {{res::str::alt_feet, KMLOpts::feet}, {res::str::alt_meters, KMLOpts::meters}};
constexpr text_value mode_table[] = {{res::str::alt_absolute, KMLOpts::absolute},
                                     {res::str::alt_clamped_to_ground, KMLOpts::clampedToGround},
                                     {res::str::alt_relative_to_ground, KMLOpts::relativeToGround}};

// Compares in upper case, so "Name_1" starts with "NAME" while "NAM" is too short to match.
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
    // The copy keeps the result independent of its source. selected_features_union reads through a
    // recycling cursor, which may reuse a row's geometry for the next row.
    if (!result)
        result = IGeometryPtr(IClonePtr(shape)->Clone());
    else
        result = ITopologicalOperatorPtr(result)->Union(shape);
}

}  // namespace

bool SelectKMLExportableLayers::operator()(const ILayerPtr& layer) const
{
    // The conversion gives null for a layer of another kind. A feature layer without a feature
    // class, as when its data source cannot be found, is left out too.
    IFeatureLayerPtr feature_layer{layer};
    return feature_layer && feature_layer->FeatureClass();
}

CExport2KMLDlg::CExport2KMLDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_)
    : esri_dialog_base(resource_id, parent, document_)
{
    help_id = IDD;
    const SelectKMLExportableLayers exportable;
    input_combo.set_filter(&exportable);
    const SelectPolygonLayersWithSelectedFeatures polygons_with_selection;
    boundary_combo.set_filter(&polygons_with_selection);
    // on_browse calls whatever this member holds, so another chooser can be put in its place. An
    // empty result means nothing was chosen.
    browse_output = [](const std::wstring& current) {
        velkor::file_request request;
        request.save = true;
        request.title = load_string(res::str::export_data_to_kml);
        request.filter = L"Google Earth (*.kml)";
        request.default_suffix = L"kml";
        request.start = current;
        return velkor::catalog_choose_file(request);
    };
    on_command(res::export2kml_dlg::input_combo, CBN_SELCHANGE, [this] { on_input_changed(); });
    on_command(res::export2kml_dlg::browse_button, BN_CLICKED, [this] { on_browse(); });
    // The state of each of these buttons decides whether other controls are enabled. The sides and
    // use-selected boxes govern nothing, so they are not listed.
    for (int id :
         {res::export2kml_dlg::extent_radio, res::export2kml_dlg::graphics_radio, res::export2kml_dlg::features_radio,
          res::export2kml_dlg::extrude_box, res::export2kml_dlg::by_field_radio, res::export2kml_dlg::by_value_radio,
          res::export2kml_dlg::label_box, res::export2kml_dlg::boundaries_box})
        on_command(id, BN_CLICKED, [this] { update_state(); });
}

IFeatureLayerPtr CExport2KMLDlg::get_input_layer() const
{
    // Null when nothing is selected or the layer is not a feature layer.
    return IFeatureLayerPtr(input_combo.selected_layer());
}

bool CExport2KMLDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    IMapPtr map = document ? document->FocusMap() : nullptr;
    records_count.SubclassDlgItem(res::export2kml_dlg::records_label, *this);
    input_combo.SubclassDlgItem(res::export2kml_dlg::input_combo, *this);
    input_combo.attach_image_list();
    // The map supplies the list of layers, so it is set before one of them is selected.
    input_combo.set_map(map.get());
    if (ILayerPtr selected = document ? document->SelectedLayer() : nullptr)
        input_combo.select_layer(selected.get());
    w.set_item_icon(res::export2kml_dlg::browse_button, res::icon::folder);
    boundary_combo.SubclassDlgItem(res::export2kml_dlg::boundary_combo, *this);
    boundary_combo.attach_image_list();
    boundary_combo.set_map(map.get());
    w.enable_item(res::export2kml_dlg::boundary_combo, true);
    w.reset_items(res::export2kml_dlg::units_list);
    for (const text_value& unit : unit_table)
        w.add_item(res::export2kml_dlg::units_list, load_string(unit.text_id), unit.value);
    w.reset_items(res::export2kml_dlg::mode_list);
    for (const text_value& mode : mode_table)
        w.add_item(res::export2kml_dlg::mode_list, load_string(mode.text_id), mode.value);
    SetDlgItemText(res::export2kml_dlg::output_edit, output_path);

    // Must come before the altitude settings below, which ask whether the field list has any
    // items.
    on_input_changed();

    CheckDlgButton(res::export2kml_dlg::extrude_box, extrude ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(res::export2kml_dlg::altitude_edit, std::to_wstring(altitude_value));
    // With no numeric field to choose from, the dialog falls back to extrusion by a fixed value.
    const bool by_field = extrude_by_field && w.item_count(res::export2kml_dlg::altitude_field_list) > 0;
    CheckDlgButton(by_field ? res::export2kml_dlg::by_field_radio : res::export2kml_dlg::by_value_radio, BST_CHECKED);
    CheckDlgButton(res::export2kml_dlg::sides_box, draw_sides ? BST_CHECKED : BST_UNCHECKED);
    const auto select_text = [&w](int list, const std::wstring& text) {
        // Starting at -1 searches the whole list. A text that is not found leaves the current item
        // alone.
        const int item = w.find_string_exact(list, -1, text);
        if (item >= 0)
            w.set_current_index(list, item);
    };
    select_text(res::export2kml_dlg::units_list,
                load_string(altitude_units == KMLOpts::meters ? res::str::alt_meters : res::str::alt_feet));
    select_text(res::export2kml_dlg::mode_list,
                load_string(altitude_mode == KMLOpts::clampedToGround        ? res::str::alt_clamped_to_ground
                                : altitude_mode == KMLOpts::relativeToGround ? res::str::alt_relative_to_ground
                                                                             : res::str::alt_absolute));
    CheckDlgButton(res::export2kml_dlg::label_box, show_labels ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::export2kml_dlg::boundaries_box, use_bound ? BST_CHECKED : BST_UNCHECKED);
    // Needed before the radio buttons are set: it enables those that can be used, and the choice
    // below depends on that.
    update_state();

    const int wanted = bound_type == selectedGraphics ? res::export2kml_dlg::graphics_radio
        : bound_type == selectedFeatures              ? res::export2kml_dlg::features_radio
                                                      : res::export2kml_dlg::extent_radio;
    // CheckDlgButton changes one button only and does not clear the rest of its group.
    for (int id :
         {res::export2kml_dlg::extent_radio, res::export2kml_dlg::graphics_radio, res::export2kml_dlg::features_radio})
        CheckDlgButton(id, BST_UNCHECKED);
    // A wanted button that is disabled gives way to the extent. This also happens when the
    // boundaries box is off, since all three are then disabled.
    CheckDlgButton(w.item_enabled(wanted) ? wanted : res::export2kml_dlg::extent_radio, BST_CHECKED);
    // Run again because the boundary layer list is enabled only while the features button is
    // checked.
    update_state();
    return true;
}

void CExport2KMLDlg::on_input_changed()
{
    ui::dialog_window& w = *window();
    ILayerPtr layer = input_combo.selected_layer();
    // Comes first because update_state, called further down, reads the selected count from this
    // control.
    records_count.attribute_table(IAttributeTablePtr(layer).get());
    if (IFeatureLayerPtr feature_layer{layer}) {
        w.reset_items(res::export2kml_dlg::altitude_field_list);
        w.reset_items(res::export2kml_dlg::label_list);
        if (IFeatureClassPtr feature_class = feature_layer->FeatureClass()) {
            IFieldsPtr fields = ITablePtr(feature_class)->Fields();
            for (long i = 0; i < fields->FieldCount(); ++i) {
                IFieldPtr field = fields->Field(i);
                const esriFieldType type = field->Type();
                // The enumeration starts with short integer, long integer, single and double, so
                // this range takes just the numeric types.
                if (type >= esriFieldTypeSmallInteger && type <= esriFieldTypeDouble)
                    w.add_item(res::export2kml_dlg::altitude_field_list, field->Name());
                // Labels may come from a field of any type but the shape.
                if (type != esriFieldTypeGeometry)
                    w.add_item(res::export2kml_dlg::label_list, field->Name());
            }
        }
        // The first field whose name starts with NAME, searched after the
        // first item and wrapping round to it.
        const int count = w.item_count(res::export2kml_dlg::label_list);
        // With three items the loop tries 1, 2 and 0, so if items 0 and 2 both match, 2 wins. With
        // no match the first item stays chosen; an empty list gets -1, no selection.
        int label = count > 0 ? 0 : -1;
        for (int step = 1; step <= count; ++step) {
            const int item = step % count;
            if (starts_with_no_case(w.item_string(res::export2kml_dlg::label_list, item), L"NAME")) {
                label = item;
                break;
            }
        }
        w.set_current_index(res::export2kml_dlg::label_list, label);
        w.set_current_index(res::export2kml_dlg::altitude_field_list,
                            w.item_count(res::export2kml_dlg::altitude_field_list) > 0 ? 0 : -1);
    }
    update_state();
    // A layer with selected records starts with the box checked. This comes after update_state,
    // which has enabled the box, or cleared it for a layer without a selection.
    if (records_count.selected_records() > 0)
        CheckDlgButton(res::export2kml_dlg::use_selected_box, BST_CHECKED);
}

bool CExport2KMLDlg::has_selected_polygon_graphic() const
{
    // Without a document the pointer is null and the answer is false.
    IGraphicsContainerSelectPtr select{document ? document->FocusMap() : nullptr};
    if (!select)
        return false;
    IEnumElementPtr elements = select->SelectedElements();
    if (!elements)
        return false;
    elements->Reset();
    while (IElementPtr element = elements->Next()) {
        IGeometryPtr shape = element->Geometry();
        // One polygon among the selected elements is enough, so the search stops there.
        if (shape && shape->GeometryType() == esriGeometryPolygon)
            return true;
    }
    return false;
}

// Works from the present checks, list counts and selection alone, so it can be run after any
// change and repeated without harm. It calls window(), so the dialog must be open.
void CExport2KMLDlg::update_state()
{
    ui::dialog_window& w = *window();
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    const bool extrude_on = checked(res::export2kml_dlg::extrude_box);
    w.enable_item(res::export2kml_dlg::boundary_combo, checked(res::export2kml_dlg::features_radio));
    w.enable_item(res::export2kml_dlg::label_list, checked(res::export2kml_dlg::label_box));
    // Extruding by field needs at least one numeric field in the list.
    w.enable_item(res::export2kml_dlg::by_field_radio,
                  extrude_on && w.item_count(res::export2kml_dlg::altitude_field_list) > 0);
    w.enable_item(res::export2kml_dlg::altitude_field_list, extrude_on && checked(res::export2kml_dlg::by_field_radio));
    w.enable_item(res::export2kml_dlg::by_value_radio, extrude_on);
    w.enable_item(res::export2kml_dlg::altitude_edit, extrude_on && checked(res::export2kml_dlg::by_value_radio));
    for (int id : {res::export2kml_dlg::sides_box, res::export2kml_dlg::units_list, res::export2kml_dlg::mode_list})
        w.enable_item(id, extrude_on);
    const bool selection = records_count.selected_records() > 0;
    w.enable_item(res::export2kml_dlg::use_selected_box, selection);
    // Disabling a box does not clear it, so the check is taken off as well.
    if (!selection)
        CheckDlgButton(res::export2kml_dlg::use_selected_box, BST_UNCHECKED);
    const bool bounds = checked(res::export2kml_dlg::boundaries_box);
    w.enable_item(res::export2kml_dlg::extent_radio, bounds);
    // The selected graphics are gone through only if the boundaries box is checked, as && stops at
    // the first false.
    w.enable_item(res::export2kml_dlg::graphics_radio, bounds && has_selected_polygon_graphic());
    w.enable_item(res::export2kml_dlg::features_radio, bounds && boundary_combo.GetCount() > 0);
}

void CExport2KMLDlg::on_browse()
{
    if (std::optional<std::wstring> chosen = browse_output(GetDlgItemText(res::export2kml_dlg::output_edit))) {
        output_path = *chosen;
        // Kept apart from output_path, which save_data overwrites with the edited text, so that
        // OnOK can tell whether the browsed path was changed.
        browsed_path_ = *chosen;
        SetDlgItemText(res::export2kml_dlg::output_edit, output_path);
    }
}

void CExport2KMLDlg::save_data()
{
    ui::dialog_window& w = *window();
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    output_path = GetDlgItemText(res::export2kml_dlg::output_edit);
    // The choice is stored whether or not the boundaries box is checked. get_boundary_geometry
    // goes by it alone and does not look at useBound, so a caller has to test that option itself.
    for (int id : {res::export2kml_dlg::extent_radio, res::export2kml_dlg::graphics_radio,
                   res::export2kml_dlg::features_radio}) {
        if (checked(id))
            chosen_boundary = id;
    }
    options.labelField = GetDlgItemText(res::export2kml_dlg::label_list);
    options.showLabels = checked(res::export2kml_dlg::label_box);
    options.useBound = checked(res::export2kml_dlg::boundaries_box);
    options.useSelected =
        checked(res::export2kml_dlg::use_selected_box) && w.item_enabled(res::export2kml_dlg::use_selected_box);
    options.extrude = checked(res::export2kml_dlg::extrude_box);
    options.extrudeByField = checked(res::export2kml_dlg::by_field_radio);
    options.drawSides = checked(res::export2kml_dlg::sides_box);
    // Only the setting in use is read; the other keeps the value it had.
    if (options.extrudeByField) {
        options.extrudeField = GetDlgItemText(res::export2kml_dlg::altitude_field_list);
    } else {
        options.extrudeValue = utils::leading_number(GetDlgItemText(res::export2kml_dlg::altitude_edit));
    }
    const std::wstring unit_text = GetDlgItemText(res::export2kml_dlg::units_list);
    // A text that matches no entry leaves the option unchanged.
    for (const text_value& unit : unit_table) {
        if (load_string(unit.text_id) == unit_text)
            options.altUnits = static_cast<KMLOpts::TAltUnits>(unit.value);
    }
    const std::wstring mode_text = GetDlgItemText(res::export2kml_dlg::mode_list);
    for (const text_value& mode : mode_table) {
        if (load_string(mode.text_id) == mode_text)
            options.altMode = static_cast<KMLOpts::TExtrudeAltMode>(mode.value);
    }
}

void CExport2KMLDlg::OnOK()
{
    // Must run first: the checks below use the output_path it reads from the edit box. The options
    // are therefore updated even when the path is then refused.
    save_data();
    if (output_path.empty()) {
        velkor::message_box(load_string(res::str::file_name_is_required_for_export), MB_ICONEXCLAMATION);
        // Returning without EndDialog keeps the dialog open for a correction.
        return;
    }
    // The second argument is true only while the path is exactly the one picked by browsing; any
    // different text typed afterwards makes it false.
    if (!velkor::may_write_export_file(output_path, output_path == browsed_path_))
        return;
    EndDialog(IDOK);
}

// Unites the shapes of the selected graphics; null when no selected element has a shape.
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
        // Densify changes a geometry in place, so it works on a copy and the graphic on the map
        // keeps its curves. Shapes that are not polycurves, such as points, skip that step.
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
    // The first argument sets no further filter, so all selected features are read; the second
    // asks for a recycling cursor.
    ICursorPtr cursor = selection->Search(nullptr, true);
    while (IRowPtr row = cursor->NextRow()) {
        IFeaturePtr feature{row};
        IGeometryPtr shape = feature ? feature->Shape() : nullptr;
        if (!shape)
            continue;
        // A join that fails leaves the boundary as it was.
        try {
            // The result is assigned only after Union has returned, so a throw keeps what was
            // joined so far and the loop goes on with the next feature.
            join(result, shape.get());
        } catch (const _com_error&) {
            // Best effort: see above.
        }
    }
    return result;
}

IGeometryPtr CExport2KMLDlg::get_boundary_geometry() const
{
    switch (chosen_boundary) {
    case res::export2kml_dlg::extent_radio: {
        // Read at the time of the call: a view moved since the dialog closed gives its new extent.
        IActiveViewPtr view = document ? document->ActiveView() : nullptr;
        return view ? IGeometryPtr(view->Extent()) : nullptr;
    }
    case res::export2kml_dlg::graphics_radio: return selected_graphics_union();
    case res::export2kml_dlg::features_radio: return selected_features_union();
    // No boundary button was stored, so there is no geometry to give.
    default: return nullptr;
    }
}
