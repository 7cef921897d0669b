/*
 * Lets the user choose one of five ways to split polylines and checks the parameter that way
 * needs. The shared state is split_method: the method buttons set it, update_method_controls
 * enables the controls that go with it, and check_options validates only the matching value. For
 * method 5 a second layer comes from splitter_combo, whose filter leaves out the input, and
 * splitter_records has to be pointed at that layer whenever it changes. check_options fills the
 * splitter pointers and clear_results drops them.
 */
#include "dialogs/split_polylines_dlg.h"

#include <sstream>

#include "core/exception.h"
#include "core/resource_text.h"
#include "dialogs/coordinate_unit_label.h"
#include "dialogs/value_readers.h"
#include "platform/carto/ifeature_layer.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Method n uses entry n - 1, so method 4 is the intersections button; the order has to match the
// numbers in split_method.
constexpr int method_ids[] = {res::split_polylines_dlg::split_polyines_at_all_vertices,
                              res::split_polylines_dlg::split_polylines_into_specified_segments,
                              res::split_polylines_dlg::split_polylines_into_equal_segments,
                              res::split_polylines_dlg::split_polylines_at_intersections,
                              res::split_polylines_dlg::split_polylines_by_another_layer};

}  // namespace

bool SelectSplitterLayers::operator()(const ILayerPtr& layer) const
{
    // With a null excluded_, as in the default filter, this turns down null layers only and the
    // shape type decides the rest.
    if (!layer || layer == excluded_)
        return false;
    const esriGeometryType type = layer_shape_type(layer.get());
    return type == esriGeometryPolyline || type == esriGeometryPolygon;
}

// splitter_filter is declared before splitter_combo and so is already constructed when the combo
// takes its address.
CSplitPolylinesDlg::CSplitPolylinesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                       const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_output_dlg(resource_id, parent, document_, layer_filter), splitter_combo(&splitter_filter)
{
    help_id = IDD;
    for (int method = 1; method <= 5; ++method)
        on_command(method_ids[method - 1], BN_CLICKED, [this, method] { on_method_clicked(method); });
    on_command(res::split_polylines_dlg::use_selected, BN_CLICKED, [this] {
        use_selected_splitter = IsDlgButtonChecked(res::split_polylines_dlg::use_selected) == BST_CHECKED;
        update_method_controls();
    });
    on_command(res::split_polylines_dlg::splitter, CBN_SELCHANGE, [this] { on_splitter_changed(); });
}

bool CSplitPolylinesDlg::OnInitDialog()
{
    simple_tool_output_dlg::OnInitDialog();
    // Both controls are attached before on_input_changed runs, which returns at once while the
    // combo has no window.
    splitter_records.SubclassDlgItem(res::split_polylines_dlg::records, *this);
    splitter_combo.SubclassDlgItem(res::split_polylines_dlg::splitter, *this);
    splitter_combo.attach_image_list();
    if (document)
        splitter_combo.set_map(document->FocusMap());
    splitter_combo.EnableWindow(false);
    CheckDlgButton(res::split_polylines_dlg::use_selected, use_selected_splitter ? BST_CHECKED : BST_UNCHECKED);
    std::wostringstream interval;
    interval << split_interval;
    SetDlgItemText(res::split_polylines_dlg::length, interval.str());
    SetDlgItemText(res::split_polylines_dlg::count, std::to_wstring(segment_count));
    for (int method = 1; method <= 5; ++method)
        CheckDlgButton(method_ids[method - 1], method == split_method ? BST_CHECKED : BST_UNCHECKED);
    on_input_changed();
    update_method_controls();
    return true;
}

void CSplitPolylinesDlg::update_method_controls()
{
    EnableDlgItem(res::split_polylines_dlg::length, split_method == 2);
    EnableDlgItem(res::split_polylines_dlg::count, split_method == 3);
    splitter_combo.EnableWindow(split_method == 5);
    if (split_method != 5) {
        EnableDlgItem(res::split_polylines_dlg::use_selected, false);
        return;
    }
    // The box can be ticked only when the splitter layer has selected records.
    const bool has_selection = splitter_records.selected_records() > 0;
    // Only the box is cleared here, not use_selected_splitter, so the user's wish comes back once
    // a layer with a selection is chosen.
    CheckDlgButton(res::split_polylines_dlg::use_selected,
                   has_selection && use_selected_splitter ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::split_polylines_dlg::use_selected, has_selection);
}

void CSplitPolylinesDlg::on_input_changed()
{
    if (!splitter_combo.IsWindow())
        return;
    ILayerPtr input = input_layer();
    // Remembered before the filter is replaced, so the same layer can be selected again
    // afterwards.
    ILayerPtr chosen = splitter_combo.selected_layer();
    splitter_filter = SelectSplitterLayers(input);
    splitter_combo.set_filter(&splitter_filter);
    splitter_combo.select_layer(chosen.get());
    // Asks the combo again instead of using `chosen`: if the former splitter has become the input,
    // the new filter excludes it.
    splitter_records.attribute_table(IAttributeTablePtr(splitter_combo.selected_layer()).get());
    SetDlgItemText(res::split_polylines_dlg::unit, coordinate_unit_label(input.get()));
    update_method_controls();
}

void CSplitPolylinesDlg::on_splitter_changed()
{
    // The count must follow the new layer first, because update_method_controls asks it for the
    // selected records.
    splitter_records.attribute_table(IAttributeTablePtr(splitter_combo.selected_layer()).get());
    update_method_controls();
}

void CSplitPolylinesDlg::on_method_clicked(std::int32_t method)
{
    split_method = method;
    update_method_controls();
}

void CSplitPolylinesDlg::check_options()
{
    if (split_method == 2) {
        // Each value is read only for its own method, so bad text in a disabled box does not block
        // OK.
        const auto [length, ok] = utils::try_item_value<double>(*this, res::split_polylines_dlg::length);
        // Written as a negation so that NaN is refused along with zero and negative lengths.
        if (!ok || !(length > 0.0))
            throw exception(load_string(res::str::interval_length_must_be_above_zero));
        split_interval = length;
    }
    if (split_method == 3) {
        const auto [count, ok] = utils::try_item_value<long>(*this, res::split_polylines_dlg::count);
        // One segment would leave the line whole, so two is the least that splits anything.
        if (!ok || count < 2)
            throw exception(load_string(res::str::wrong_segments_count_must_be_at));
        segment_count = static_cast<std::int32_t>(count);
    }
    if (split_method == 5) {
        ILayerPtr layer = splitter_combo.selected_layer();
        IFeatureLayerPtr feature_layer(layer);
        // Refuses a layer without a reachable feature class as well as an empty choice.
        if (!feature_layer || !feature_layer->FeatureClass())
            throw exception(load_string(res::str::no_splitting_layer_specified));
        // The three pointers are set together after the check, so they describe the same layer.
        splitter_layer = layer;
        splitter_table = IAttributeTablePtr(layer);
        splitter_feature_class = feature_layer->FeatureClass();
    }
}

void CSplitPolylinesDlg::clear_results()
{
    simple_tool_output_dlg::clear_results();
    splitter_layer = nullptr;
    splitter_table = nullptr;
    splitter_feature_class = nullptr;
}

}  // namespace velkor
