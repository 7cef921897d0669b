/*
 * Runs the dialog that sets up a grid of cells over an extent and creates the empty feature class
 * for it. Each axis has two modes: the count is typed and the cell size derived, or the reverse;
 * the rows argument picks the axis in the shared handlers. A value travels with an ok flag, which
 * colours its edit and which ok() tests later. OnInitDialog fills the controls from the members,
 * the handlers keep the two in step, and OnOK closes the dialog only after ok() has read the
 * controls again, checked them and created the output.
 */
#include "core_ui/output_questions.h"
#include "dialogs/create_fishnet_dlg.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core_ui/catalog_save_dialog.h"
#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_naming.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/format_number.h"
#include "dialogs/surface_catalog.h"
#include "dialogs/surface_dialog_support.h"
#include "dialogs/value_readers.h"
#include "platform/carto/imap.h"
#include "platform/com/com_error.h"
#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/window_messages.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using namespace velkor::surface_dialogs;
using velkor::load_string;

constexpr unsigned black = 0;
// Colours are packed as in a Windows COLORREF, with red in the low byte, so 255 is full red.
constexpr unsigned red = 255;

// Admits layers that can supply an extent. One without the geodataset interface, or with a null or
// empty envelope, is left out because no fishnet extent could be taken from it.
class GeoDatasetsWithNotEmptyEnvelope final
    : public utils::clonable_filter_pred<ILayerPtr, GeoDatasetsWithNotEmptyEnvelope> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IGeoDatasetPtr dataset{layer};
        if (!dataset)
            return false;
        IEnvelopePtr extent = dataset->Extent();
        return extent && !extent->IsEmpty();
    }
};

// Admits feature layers with at least one selected record and a usable extent. The selection is
// tested first, so a layer without one is refused before its envelope is asked for.
class FeatureLayersWithSelectedFeatures final
    : public utils::clonable_filter_pred<ILayerPtr, FeatureLayersWithSelectedFeatures> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        ITableSelectionPtr selection{layer};
        if (!selection || !IFeatureLayerPtr(layer))
            return false;
        ISelectionSetPtr set = selection->SelectionSet();
        if (!set || set->Count() < 1)
            return false;
        IGeoDatasetPtr dataset{layer};
        IEnvelopePtr extent = dataset ? dataset->Extent() : nullptr;
        return extent && !extent->IsEmpty();
    }
};

// A feature layer can have a null feature class, for instance when its data source is broken; such
// a layer is not offered for clipping.
class OverlayFeatureLayersFilter final : public utils::clonable_filter_pred<ILayerPtr, OverlayFeatureLayersFilter> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer{layer};
        return feature_layer && feature_layer->FeatureClass();
    }
};

// Maps a number to a style: 2 gives letters, 3 numbers from one, and anything else, 1 included,
// numbers from zero. The style lists keep enumerators as item data and ok() sends that data back
// through here, so the enumerators for letters and for numbers from one must stay 2 and 3, or a
// choice would come back as another style.
FishnetBuilder::IndexStyle style_of(long value)
{
    return value == 2 ? FishnetBuilder::Letters
        : value == 3  ? FishnetBuilder::NumbersFromOne
                      : FishnetBuilder::NumbersFromZero;
}

// The number styles get an integer column; letters need a text column, here with room for 32
// characters.
IFieldEditPtr new_index_field(const std::wstring& name, FishnetBuilder::IndexStyle style)
{
    if (style != FishnetBuilder::Letters)
        return utils::new_field(name, esriFieldTypeInteger);
    IFieldEditPtr field = utils::new_field(name, esriFieldTypeString);
    field->put_Length(32);
    return field;
}

}  // namespace

// Wires the controls to their handlers before there is a window, so the handlers may read controls
// only when a notification arrives. The catalog dialog and the spatial reference editor are held
// as callables; select_file() goes through browse_output and does not name the catalog itself.
CCreateFishnetDlg::CCreateFishnetDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_)
    : esri_dialog_base(resource_id, parent, document_), browse_output(velkor::catalog_save_output),
      choose_spatial_reference(edit_spatial_reference)
{
    help_id = IDD;
    {
        const GeoDatasetsWithNotEmptyEnvelope extent_layers;
        extent_layer_combo.set_filter(&extent_layers);
        const FeatureLayersWithSelectedFeatures selected_layers;
        selected_features_combo.set_filter(&selected_layers);
        const OverlayFeatureLayersFilter overlays;
        overlay_combo.set_filter(&overlays);
    }
    // A wrapped handler runs inside guarded, which turns a throw into a false result, as OnOK also
    // relies on. The result is dropped here.
    const auto safely = [](std::function<void()> handler) { return [handler] { guarded(handler); }; };
    on_command(res::create_fishnet_dlg::source_list, CBN_SELCHANGE, safely([this] { apply_source(); }));
    on_command(res::create_fishnet_dlg::extent_layer_combo, CBN_SELCHANGE, safely([this] {
                   layer_extent();
                   refresh();
               }));
    on_command(res::create_fishnet_dlg::selected_features_combo, CBN_SELCHANGE, safely([this] {
                   selected_features_extent();
                   refresh();
               }));
    on_command(res::create_fishnet_dlg::graphics_list, CBN_SELCHANGE, safely([this] {
                   selected_graphics_extent();
                   refresh();
               }));
    for (int id : {res::create_fishnet_dlg::top_edit, res::create_fishnet_dlg::bottom_edit})
        on_command(id, EN_CHANGE, safely([this] { check_top_bottom(); }));
    for (int id : {res::create_fishnet_dlg::left_edit, res::create_fishnet_dlg::right_edit})
        on_command(id, EN_CHANGE, safely([this] { check_left_right(); }));
    on_command(res::create_fishnet_dlg::change_button, BN_CLICKED, safely([this] { change_spatial_reference(); }));
    on_command(res::create_fishnet_dlg::rows_count_edit, EN_CHANGE, safely([this] { count_changed(true); }));
    on_command(res::create_fishnet_dlg::columns_count_edit, EN_CHANGE, safely([this] { count_changed(false); }));
    on_command(res::create_fishnet_dlg::cell_height_edit, EN_CHANGE, safely([this] { size_changed(true); }));
    on_command(res::create_fishnet_dlg::cell_width_edit, EN_CHANGE, safely([this] { size_changed(false); }));
    // Both radios of the pair share a handler that reads the count radio, so it does not matter
    // which one was clicked. The mode is stored first because apply_mode() works from the member.
    for (int id : {res::create_fishnet_dlg::rows_count_radio, res::create_fishnet_dlg::rows_size_radio})
        on_command(id, BN_CLICKED, safely([this] {
                       rows_by_count = IsDlgButtonChecked(res::create_fishnet_dlg::rows_count_radio) == BST_CHECKED;
                       apply_mode(true);
                   }));
    for (int id : {res::create_fishnet_dlg::columns_count_radio, res::create_fishnet_dlg::columns_size_radio})
        on_command(id, BN_CLICKED, safely([this] {
                       columns_by_count =
                           IsDlgButtonChecked(res::create_fishnet_dlg::columns_count_radio) == BST_CHECKED;
                       apply_mode(false);
                   }));
    on_command(res::create_fishnet_dlg::rows_index_box, BN_CLICKED, [this] { index_clicked(true); });
    on_command(res::create_fishnet_dlg::columns_index_box, BN_CLICKED, [this] { index_clicked(false); });
    on_command(res::create_fishnet_dlg::geometry_list, CBN_SELCHANGE, safely([this] { geometry_changed(); }));
    on_command(res::create_fishnet_dlg::clip_box, BN_CLICKED, safely([this] { clip_changed(); }));
    on_command(res::create_fishnet_dlg::overlay_combo, CBN_SELCHANGE, safely([this] { overlay_changed(); }));
    on_command(res::create_fishnet_dlg::select_file_button, BN_CLICKED, safely([this] { select_file(); }));
    on_command(res::create_fishnet_dlg::spatial_index_box, BN_CLICKED, [this] {
        create_spatial_index = IsDlgButtonChecked(res::create_fishnet_dlg::spatial_index_box) == BST_CHECKED;
    });
}

// A number outside the range is ignored and the current source stays. The test assumes that the
// enumerators run without gaps from CurrentExtent to Custom.
void CCreateFishnetDlg::set_extent_source(long source)
{
    if (source >= CurrentExtent && source <= Custom)
        extent_source = static_cast<ExtentSource>(source);
}

// Pulls the count to the nearest limit: 0 becomes 1, and anything above max_count becomes
// max_count. Typed counts are treated differently, as count_changed() refuses them instead of
// clamping.
void CCreateFishnetDlg::set_rows_count(unsigned long count)
{
    rows_count = std::clamp(count, 1UL, max_count);
}

void CCreateFishnetDlg::set_columns_count(unsigned long count)
{
    columns_count = std::clamp(count, 1UL, max_count);
}

// Takes only 3 (polyline) and 4 (polygon), the esriGeometryType values that
// create_output_feature_class() casts back; another number leaves the type as it was.
void CCreateFishnetDlg::set_geometry_type(long type)
{
    if (type == 3 || type == 4)
        geometry_type = static_cast<std::int32_t>(type);
}

void CCreateFishnetDlg::set_rows_index_style(long style)
{
    rows_index_style = style_of(style);
}

void CCreateFishnetDlg::set_columns_index_style(long style)
{
    columns_index_style = style_of(style);
}

void CCreateFishnetDlg::colour(int edit_id, bool valid)
{
    if (has_window())
        window()->set_text_colour(edit_id, valid ? black : red);
}

bool CCreateFishnetDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    // Setting the text of an edit sends EN_CHANGE, which would start a calculation while the
    // extent controls are still unfilled. While this flag is false, count_changed() and
    // size_changed() return at once.
    initialised = false;
    SetDlgItemText(res::create_fishnet_dlg::rows_count_edit, std::to_wstring(rows_count));
    SetDlgItemText(res::create_fishnet_dlg::columns_count_edit, std::to_wstring(columns_count));
    initialised = true;

    selection_count.SubclassDlgItem(res::create_fishnet_dlg::selection_count, *this);
    IMapPtr map = document ? document->FocusMap() : nullptr;
    const struct {
        CSelectLayerComboBox& combo;
        int id;
    } combos[] = {{extent_layer_combo, res::create_fishnet_dlg::extent_layer_combo},
                  {selected_features_combo, res::create_fishnet_dlg::selected_features_combo},
                  {overlay_combo, res::create_fishnet_dlg::overlay_combo}};
    for (const auto& [combo, id] : combos) {
        combo.SubclassDlgItem(id, *this);
        combo.attach_image_list();
        combo.set_map(map.get());
        if (ILayerPtr selected = utils::selected_layer(document.get()))
            combo.select_layer(selected.get());
    }
    if (!overlay_combo.selected_layer())
        w.enable_item(res::create_fishnet_dlg::overlay_combo, false);
    overlay_count.SubclassDlgItem(res::create_fishnet_dlg::overlay_count, *this);
    guarded([this] { overlay_changed(); });
    // The box must show clip_cells before geometry_changed() runs below, because that call ends in
    // clip_changed(), which copies the box back into clip_cells. Ticked any later, a preset choice
    // would be lost.
    CheckDlgButton(res::create_fishnet_dlg::clip_box, clip_cells ? BST_CHECKED : BST_UNCHECKED);

    w.reset_items(res::create_fishnet_dlg::geometry_list);
    w.add_item(res::create_fishnet_dlg::geometry_list, load_string(res::str::polyline), 3);
    w.add_item(res::create_fishnet_dlg::geometry_list, load_string(res::str::polygon), 4);
    // Relies on the order of the two items above, polyline at 0 and polygon at 1;
    // geometry_changed() and ok() go by the item data instead.
    w.set_current_index(res::create_fishnet_dlg::geometry_list, geometry_type == 3 ? 0 : 1);
    guarded([this] { geometry_changed(); });

    guarded([this] { build_source_list(); });

    // Same setup for both axes, columns first. index_clicked() ends each pass because it reads the
    // index box ticked just above it and enables the style, field and inverted controls to match.
    for (bool rows : {false, true}) {
        const int count_radio =
            rows ? res::create_fishnet_dlg::rows_count_radio : res::create_fishnet_dlg::columns_count_radio;
        const int size_radio =
            rows ? res::create_fishnet_dlg::rows_size_radio : res::create_fishnet_dlg::columns_size_radio;
        const bool by_count = rows ? rows_by_count : columns_by_count;
        CheckDlgButton(count_radio, by_count ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(size_radio, by_count ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(rows ? res::create_fishnet_dlg::rows_inverted_box
                            : res::create_fishnet_dlg::columns_inverted_box,
                       (rows ? invert_rows : invert_columns) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(rows ? res::create_fishnet_dlg::rows_index_box : res::create_fishnet_dlg::columns_index_box,
                       (rows ? add_rows_index : add_columns_index) ? BST_CHECKED : BST_UNCHECKED);
        fill_style_list(rows ? res::create_fishnet_dlg::rows_style_list : res::create_fishnet_dlg::columns_style_list,
                        rows ? rows_index_style : columns_index_style);
        SetDlgItemText(rows ? res::create_fishnet_dlg::rows_field_edit : res::create_fishnet_dlg::columns_field_edit,
                       rows ? rows_index_field : columns_index_field);
        index_clicked(rows);
    }

    SetDlgItemText(res::create_fishnet_dlg::path_edit, output_path_);
    w.set_item_icon(res::create_fishnet_dlg::select_file_button, res::icon::folder);
    CheckDlgButton(res::create_fishnet_dlg::add_to_map_box, add_to_map ? BST_CHECKED : BST_UNCHECKED);
    update_spatial_index_box();

    // The first extent derives both cell sizes from the counts.
    const bool rows_mode = rows_by_count;
    const bool columns_mode = columns_by_count;
    // Count mode is forced while the source is applied. In size mode the size edits, not yet
    // filled, would fail to read and size_changed() would overwrite the counts with 0. Once the
    // saved modes are back, apply_mode() writes the derived size into the edit of an axis that is
    // in size mode.
    rows_by_count = columns_by_count = true;
    guarded([this] { apply_source(); });
    rows_by_count = rows_mode;
    columns_by_count = columns_mode;
    guarded([this] {
        apply_mode(true);
        apply_mode(false);
    });
    return true;
}

// Rebuilds the list with the enumerator as item data and finds the current style by that data, not
// by position. A style that matches no item selects the first one.
void CCreateFishnetDlg::fill_style_list(int list_id, FishnetBuilder::IndexStyle style)
{
    ui::dialog_window& w = *window();
    w.reset_items(list_id);
    w.add_item(list_id, load_string(res::str::numbers_0_1_2), FishnetBuilder::NumbersFromZero);
    w.add_item(list_id, load_string(res::str::numbers_1_2_3), FishnetBuilder::NumbersFromOne);
    w.add_item(list_id, load_string(res::str::letters), FishnetBuilder::Letters);
    int chosen = 0;
    for (int i = 0; i < w.item_count(list_id); ++i) {
        if (w.item_data(list_id, i) == style)
            chosen = i;
    }
    w.set_current_index(list_id, chosen);
}

// Takes the box as the truth, copies it to the member and enables the three dependent controls.
// OnInitDialog calls this directly because CheckDlgButton sends no BN_CLICKED.
void CCreateFishnetDlg::index_clicked(bool rows)
{
    const bool on = IsDlgButtonChecked(rows ? res::create_fishnet_dlg::rows_index_box
                                            : res::create_fishnet_dlg::columns_index_box) == BST_CHECKED;
    (rows ? add_rows_index : add_columns_index) = on;
    const std::array<int, 3> ids = rows
        ? std::array<int, 3>{res::create_fishnet_dlg::rows_style_list, res::create_fishnet_dlg::rows_field_edit,
                             res::create_fishnet_dlg::rows_inverted_box}
        : std::array<int, 3>{res::create_fishnet_dlg::columns_style_list, res::create_fishnet_dlg::columns_field_edit,
                             res::create_fishnet_dlg::columns_inverted_box};
    for (int id : ids)
        EnableDlgItem(id, on);
}

// Recomputes the derived half of an axis from the typed half and the current extent. The mode
// picks the handler whose own mode test will let the call through.
void CCreateFishnetDlg::rerun_axis(bool rows)
{
    if ((rows ? rows_by_count : columns_by_count))
        count_changed(rows);
    else
        size_changed(rows);
}

// Derives the cell size from the typed count: with bottom 0, top 100 and 8 rows, the height
// becomes 12.5. The mode test also stops an echo: size_changed() writes the count edit itself, and
// the EN_CHANGE from that must not start a second calculation.
void CCreateFishnetDlg::count_changed(bool rows)
{
    if (!initialised || !(rows ? rows_by_count : columns_by_count))
        return;
    const int count_edit =
        rows ? res::create_fishnet_dlg::rows_count_edit : res::create_fishnet_dlg::columns_count_edit;
    const int size_edit = rows ? res::create_fishnet_dlg::cell_height_edit : res::create_fishnet_dlg::cell_width_edit;
    unsigned long& count = rows ? rows_count : columns_count;
    bool& count_ok = rows ? rows_count_ok : columns_count_ok;
    double& size = rows ? cell_height : cell_width;
    bool& size_ok = rows ? cell_height_ok : cell_width_ok;
    const bool& low_ok = rows ? bottom_ok : left_ok;
    const bool& high_ok = rows ? top_ok : right_ok;

    // An unusable extent makes the count invalid too, whatever the edit says. When the text is
    // refused, count keeps its last accepted number, so it means nothing without count_ok.
    count_ok = false;
    if (low_ok && high_ok) {
        const auto [value, read] = utils::try_item_value<unsigned long>(*this, count_edit);
        if (read && value >= 1 && value <= max_count) {
            count = value;
            count_ok = true;
        }
    }
    colour(count_edit, count_ok);
    // The size is cleared before it is derived, so a failure shows 0 in red and not a size left
    // over from an earlier extent.
    size = 0.0;
    size_ok = false;
    if (low_ok && high_ok && count_ok) {
        try {
            const double side = rows ? extent_top() - extent_bottom() : extent_right() - extent_left();
            size = side / static_cast<double>(count);
            size_ok = true;
        } catch (...) {
            size = 0.0;
        }
    }
    SetDlgItemText(size_edit, utils::format_number(size, 6));
    colour(size_edit, size_ok);
}

// The mirror of count_changed(): derives the count from the typed size and drops a part cell. A
// side of 100 with a size of 30 gives floor(3.33) = 3, with 10 units left over.
void CCreateFishnetDlg::size_changed(bool rows)
{
    if (!initialised || (rows ? rows_by_count : columns_by_count))
        return;
    const int count_edit =
        rows ? res::create_fishnet_dlg::rows_count_edit : res::create_fishnet_dlg::columns_count_edit;
    const int size_edit = rows ? res::create_fishnet_dlg::cell_height_edit : res::create_fishnet_dlg::cell_width_edit;
    unsigned long& count = rows ? rows_count : columns_count;
    bool& count_ok = rows ? rows_count_ok : columns_count_ok;
    double& size = rows ? cell_height : cell_width;
    bool& size_ok = rows ? cell_height_ok : cell_width_ok;
    const bool& low_ok = rows ? bottom_ok : left_ok;
    const bool& high_ok = rows ? top_ok : right_ok;

    size_ok = false;
    double side = 0.0;
    if (low_ok && high_ok) {
        try {
            side = rows ? extent_top() - extent_bottom() : extent_right() - extent_left();
            const auto [value, read] = utils::try_item_value<double>(*this, size_edit);
            // The size must lie between side / max_count and side. The upper limit guarantees one
            // whole cell, so a size of 120 on a side of 100 is refused; the lower limit keeps the
            // quotient within max_count before it is converted to an integer. For a positive side
            // it also rules out zero and negative sizes.
            if (read && side >= value && side / static_cast<double>(max_count) <= value) {
                size = value;
                size_ok = true;
            }
        } catch (const utils::bad_from_string_cast&) {
            // Edits that do not read as numbers: the size edit is coloured invalid below.
        } catch (const _com_error&) {
            // Likewise.
        }
    }
    colour(size_edit, size_ok);
    if (low_ok && high_ok && size_ok) {
        count = std::clamp(static_cast<unsigned long>(std::floor(side / size)), 1UL, max_count);
        count_ok = true;
    } else {
        // A refused size clears the count, whereas count_changed() keeps the old count when its
        // text is refused. The size member still holds the last accepted value here, so size_ok
        // must be read with it.
        count = 0;
        count_ok = false;
    }
    SetDlgItemText(count_edit, std::to_wstring(count));
    colour(count_edit, count_ok);
}

// Makes the derived edit read-only and recalculates from the typed one. The mode member must
// already hold the new mode.
void CCreateFishnetDlg::apply_mode(bool rows)
{
    const bool by_count = rows ? rows_by_count : columns_by_count;
    const int count_edit =
        rows ? res::create_fishnet_dlg::rows_count_edit : res::create_fishnet_dlg::columns_count_edit;
    const int size_edit = rows ? res::create_fishnet_dlg::cell_height_edit : res::create_fishnet_dlg::cell_width_edit;
    window()->set_read_only(count_edit, !by_count);
    window()->set_read_only(size_edit, by_count);
    if (by_count) {
        count_changed(rows);
        return;
    }
    // The full size goes into the edit unheard; the count is then derived
    // from that text.
    bool& flag = rows ? rows_by_count : columns_by_count;
    // With the mode set to count for a moment, the EN_CHANGE raised by the next line meets the
    // mode test in size_changed() and goes no further. The flag must be false again before the
    // explicit call, which the same test would otherwise turn away.
    flag = true;
    // The member is written with 16 digits because the shorter text from count_changed() can lose
    // a cell. A side of 20 in 3 rows gives 6.666...; read back as 6.66667, 20 / 6.66667 falls just
    // below 3 and floors to 2.
    SetDlgItemText(size_edit, utils::format_number(rows ? cell_height : cell_width, 16));
    flag = false;
    size_changed(rows);
}

void CCreateFishnetDlg::geometry_changed()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(res::create_fishnet_dlg::geometry_list);
    if (item >= 0) {
        const auto data = w.item_data(res::create_fishnet_dlg::geometry_list, item);
        if (data == 3 || data == 4)
            geometry_type = static_cast<std::int32_t>(data);
    }
    // Clipping needs polygon cells and at least one layer in the overlay combo. If either is
    // missing the box is unticked as well as disabled, and since that sends no notification,
    // clip_changed() is called by hand to bring the member and the overlay controls into line.
    const bool can_clip = overlay_combo.GetCount() > 0 && geometry_type == 4;
    w.enable_item(res::create_fishnet_dlg::clip_box, can_clip);
    if (!can_clip)
        CheckDlgButton(res::create_fishnet_dlg::clip_box, BST_UNCHECKED);
    clip_changed();
}

void CCreateFishnetDlg::clip_changed()
{
    clip_cells = IsDlgButtonChecked(res::create_fishnet_dlg::clip_box) == BST_CHECKED;
    for (int id : {res::create_fishnet_dlg::overlay_selected_box, res::create_fishnet_dlg::overlay_label,
                   res::create_fishnet_dlg::overlay_combo, res::create_fishnet_dlg::overlay_count})
        EnableDlgItem(id, clip_cells);
    // Must follow the loop, which enables the selected-features box along with the rest;
    // overlay_changed() disables it again when the layer has no selection.
    if (clip_cells)
        overlay_changed();
}

// Sets the selected-features box afresh from the new layer's selection, so a choice made for the
// previous layer does not carry over. The counter needs the new table before it is asked for the
// selected records.
void CCreateFishnetDlg::overlay_changed()
{
    overlay_layer = IFeatureLayerPtr(overlay_combo.selected_layer());
    overlay_count.attribute_table(IAttributeTablePtr(overlay_layer).get());
    const bool has_selection = overlay_count.selected_records() > 0;
    CheckDlgButton(res::create_fishnet_dlg::overlay_selected_box, has_selection ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::create_fishnet_dlg::overlay_selected_box, has_selection);
}

// With storage kind 1, or while no path is chosen, the box shows the user's choice. For other
// kinds it is ticked and locked, but create_spatial_index is left alone, so going back to kind 1
// brings the choice back.
void CCreateFishnetDlg::update_spatial_index_box()
{
    if (storage_kind == 1 || output_path_.empty()) {
        EnableDlgItem(res::create_fishnet_dlg::spatial_index_box, true);
        CheckDlgButton(res::create_fishnet_dlg::spatial_index_box, create_spatial_index ? BST_CHECKED : BST_UNCHECKED);
    } else {
        EnableDlgItem(res::create_fishnet_dlg::spatial_index_box, false);
        CheckDlgButton(res::create_fishnet_dlg::spatial_index_box, BST_CHECKED);
    }
}

// The path and the kind are both stored before update_spatial_index_box(), which decides from the
// two of them.
void CCreateFishnetDlg::set_output(const std::wstring& path, int kind)
{
    output_path_ = path;
    storage_kind = kind;
    SetDlgItemText(res::create_fishnet_dlg::path_edit, path);
    update_spatial_index_box();
}

// Cancelling the browser, or a location and name that give no path, leaves the earlier output in
// place.
void CCreateFishnetDlg::select_file()
{
    velkor::output_request request;
    request.title = load_string(res::str::convex_hull_name_new_featureclass);
    request.button_caption = load_string(res::str::convex_hull_save);
    request.default_kind = storage_kind == 1 ? 1 : 2;
    const std::optional<velkor::chosen_output> chosen = browse_output(request);
    if (!chosen)
        return;
    const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
    if (path.empty())
        return;
    set_output(path, chosen->storage_kind);
}

// The field order is tied to ok(): FID at 0, Shape at 1, then the index fields, rows before
// columns. A field added ahead of them would shift the columns that rows_index_position and
// columns_index_position point to.
void CCreateFishnetDlg::create_output_feature_class()
{
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::new_field(L"FID", esriFieldTypeOID).get());
    IGeometryDefEditPtr geometry = gdb::new_geometry_def();
    geometry->put_GeometryType(static_cast<esriGeometryType>(geometry_type));
    // The geometry definition gets a clone, so it does not share the extent's own reference
    // object. Without a reference the definition is left as it is.
    if (ISpatialReferencePtr spatial_reference = extent->SpatialReference())
        geometry->put_SpatialReference(spatial_reference->Clone().get());
    IFieldEditPtr shape = utils::new_field(L"Shape", esriFieldTypeGeometry);
    shape->put_GeometryDef(geometry.get());
    fields->AddField(shape.get());
    if (add_rows_index)
        fields->AddField(new_index_field(rows_index_field, rows_index_style).get());
    if (add_columns_index)
        fields->AddField(new_index_field(columns_index_field, columns_index_style).get());
    // The class is created from corrected, not from the fields built above, so a report of
    // problems is put to the user first. Declining throws the cancellation before a layer is
    // removed or a dataset created.
    IFieldsPtr corrected;
    const std::wstring report = utils::check_output_fields(output_path_, fields.get(), corrected);
    if (!report.empty() &&
        !ask_yes_no(load_string(res::str::create_fishnet_the_following_errors_are_found) + L"\n\n" + report + L"\n\n" +
                        load_string(res::str::create_fishnet_accept_changes),
                    MB_ICONQUESTION))
        throw velkor::OperationCancelledException();
    // Comes before the layers are taken off the map, so that a refusal which throws leaves the map
    // as it was.
    velkor::confirm_replacing(output_path_);
    // An existing dataset keeps its name until the run keeps the new one.
    utils::remove_layers_with_path(output_path_, document.get());
    staged_output = utils::create_feature_class_at_path(output_path_, corrected.get(), true);
    output = staged_output.feature_class();
    if (!output)
        throw velkor::exception(load_string(res::str::create_fishnet_cannot_create_feature_class));
}

// Reads the controls into the members and throws at the first problem. Creating the output is the
// last step, so refused input leaves existing data alone; the throw ends in guarded in OnOK, and
// the dialog stays open.
void CCreateFishnetDlg::ok()
{
    ui::dialog_window& w = *window();
    if (!(left_ok && right_ok && top_ok && bottom_ok))
        throw velkor::exception(load_string(res::str::invalid_fishnet_extent_is_specified_right));
    // The test follows the mode: the derived edit is read-only, so the message names the one the
    // user can change.
    if (columns_by_count ? !columns_count_ok : !cell_width_ok)
        throw velkor::exception(columns_by_count ? load_string(res::str::invalid_columns_count_it_must_be) +
                                        std::to_wstring(max_count)
                                                 : load_string(res::str::invalid_cell_width_it_must_be));
    if (rows_by_count ? !rows_count_ok : !cell_height_ok)
        throw velkor::exception(rows_by_count
                                    ? load_string(res::str::invalid_rows_count_it_must_be) + std::to_wstring(max_count)
                                    : load_string(res::str::invalid_cell_height_it_must_be));
    if (extent_source == Custom) {
        try {
            // All four edits are read before PutCoords, so one unreadable number leaves the whole
            // extent untouched and not half replaced.
            const double left = extent_left();
            const double bottom = extent_bottom();
            const double right = extent_right();
            const double top = extent_top();
            extent->PutCoords(left, bottom, right, top);
            extent->SnapToSpatialReference();
        } catch (const utils::bad_from_string_cast&) {
            // Unreadable extent edits keep the last extent; the page refuses them before a run.
        } catch (const _com_error&) {
            // Likewise.
        }
    }
    if (const int item = w.current_index(res::create_fishnet_dlg::geometry_list); item >= 0) {
        const auto data = w.item_data(res::create_fishnet_dlg::geometry_list, item);
        if (data == 3 || data == 4)
            geometry_type = static_cast<std::int32_t>(data);
    }
    // Without clipping overlay_layer becomes null, which in turn makes use_selected_overlay false,
    // so an overlay picked earlier in the dialog does not reach the run.
    clip_cells = geometry_type == 4 && IsDlgButtonChecked(res::create_fishnet_dlg::clip_box) == BST_CHECKED;
    overlay_layer = clip_cells ? IFeatureLayerPtr(overlay_combo.selected_layer()) : nullptr;
    use_selected_overlay =
        overlay_layer && IsDlgButtonChecked(res::create_fishnet_dlg::overlay_selected_box) == BST_CHECKED;

    if (IsDlgButtonChecked(res::create_fishnet_dlg::rows_index_box) == BST_CHECKED) {
        add_rows_index = true;
        invert_rows = IsDlgButtonChecked(res::create_fishnet_dlg::rows_inverted_box) == BST_CHECKED;
        const int item = w.current_index(res::create_fishnet_dlg::rows_style_list);
        set_rows_index_style(item >= 0 ? static_cast<long>(w.item_data(res::create_fishnet_dlg::rows_style_list, item))
                                       : 1);
        rows_index_field = get_trimmed_item_text(res::create_fishnet_dlg::rows_field_edit);
        if (rows_index_field.empty())
            throw velkor::exception(load_string(res::str::rows_index_field_name_is_not));
        // Position 2 comes after FID at 0 and Shape at 1; -1 stands for no index field.
        rows_index_position = 2;
    } else {
        add_rows_index = false;
        rows_index_position = -1;
    }
    if (IsDlgButtonChecked(res::create_fishnet_dlg::columns_index_box) == BST_CHECKED) {
        add_columns_index = true;
        invert_columns = IsDlgButtonChecked(res::create_fishnet_dlg::columns_inverted_box) == BST_CHECKED;
        const int item = w.current_index(res::create_fishnet_dlg::columns_style_list);
        set_columns_index_style(
            item >= 0 ? static_cast<long>(w.item_data(res::create_fishnet_dlg::columns_style_list, item)) : 1);
        columns_index_field = get_trimmed_item_text(res::create_fishnet_dlg::columns_field_edit);
        if (columns_index_field.empty())
            throw velkor::exception(load_string(res::str::columns_index_field_name_is_not));
        if (columns_index_field == rows_index_field)
            throw velkor::exception(load_string(res::str::rows_and_columns_index_field_names));
        // With both indexes on, the columns field is at 3; on its own it takes 2.
        columns_index_position = add_rows_index ? rows_index_position + 1 : 2;
    } else {
        add_columns_index = false;
        columns_index_position = -1;
    }
    add_to_map = IsDlgButtonChecked(res::create_fishnet_dlg::add_to_map_box) == BST_CHECKED;
    // A box locked by update_spatial_index_box() is ticked, so this stores true for those storage
    // kinds.
    create_spatial_index = IsDlgButtonChecked(res::create_fishnet_dlg::spatial_index_box) == BST_CHECKED;
    output_path_ = GetDlgItemText(res::create_fishnet_dlg::path_edit);
    if (output_path_.empty())
        throw velkor::exception(load_string(res::str::please_specify_output_storage));
    // Replacing the output would destroy the overlay data that clipping still has to read, so the
    // two paths must differ.
    if (clip_cells && overlay_layer &&
        same_data_path(utils::get_dataset_path(IUnknownPtr(overlay_layer).get(), false), output_path_))
        throw velkor::exception(load_string(res::str::overlay_and_output_storages_must_be));
    IFeatureWorkspacePtr workspace;
    try {
        workspace = utils::open_workspace(utils::dir_name(output_path_));
    } catch (const _com_error&) {
        // A folder that is no workspace cannot be under edit; creating the output reports its own failure.
    }
    if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get()))
        throw velkor::exception(load_string(res::str::create_fishnet_cannot_create_output_storage_in_workspace));
    utils::refuse_unwritable_output(output_path_);
    create_output_feature_class();
}

// Each attempt starts without an output, and a failed one leaves none behind, so the output
// members are filled only when the dialog closes with IDOK.
void CCreateFishnetDlg::OnOK()
{
    output = nullptr;
    staged_output = {};
    if (!guarded([this] { ok(); })) {
        // output is dropped first, so the dialog holds no reference of its own to the class when
        // staged_output gives it up.
        output = nullptr;
        staged_output = {};
        return;
    }
    EndDialog(IDOK);
}
