/*
 * Lists identify results in a tree, flashes the selected one on its map, and on OK cuts the
 * caller's list down to that one. The link between tree and results is rows_, filled in step with
 * the tree items: it turns a row number into a result index or the layer marker. Buttons, flash
 * and OK go through selected_result, so a layer row counts as no choice. The caller's list is held
 * by reference and must outlive the dialog.
 */
#include "dialogs/select_features_dlg.h"

#include <stdexcept>

#include "core/desktop_window.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/framework/iapplication.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"

namespace velkor {
namespace {

namespace ids = res::select_features_dlg;

// The item data of layer rows.
constexpr long layer_row = 0xEFFFFFFF;

}  // namespace

DlgSelectFeatures::DlgSelectFeatures(IApplication* application, std::vector<identify_result>& results,
                                     QWidget* map_window)
    : dialog_base(ids::IDD, nullptr), application_(application), results_(results), map_window_(map_window)
{
    on_notify(ids::feature_tree, TVN_SELCHANGED, [this](std::intptr_t) { update_buttons(); });
    // A double click does not pass through the OK button, so OnOK has to check the selection
    // itself.
    on_notify(ids::feature_tree, NM_DBLCLK, [this](std::intptr_t) { OnOK(); });
    on_command(ids::flash_feature, BN_CLICKED, [this] { flash(); });
}

bool DlgSelectFeatures::OnInitDialog()
{
    dialog_base::OnInitDialog();
    ui::dialog_window* w = window();
    // One layer row per run of results from the same layer, its features
    // indented below it.
    IFeatureLayer* run_layer = nullptr;
    for (std::size_t i = 0; i < results_.size(); ++i) {
        IFeatureLayer* layer = results_[i].layer.get();
        // Only neighbouring results are compared, so layers in the order A, A, B, A give three
        // layer rows. The test on i gives the first result a row even when its layer is null, like
        // the initial run_layer.
        if (i == 0 || layer != run_layer) {
            run_layer = layer;
            const std::wstring caption = ILayerPtr(layer) ? ILayerPtr(layer)->Name() : std::wstring();
            w->add_item(ids::feature_tree, caption, layer_row);
            rows_.push_back(layer_row);
        }
        w->add_item(ids::feature_tree, L"    " + results_[i].name, static_cast<std::intptr_t>(i));
        // Two results of one layer give rows_ = {layer_row, 0, 1}, so tree row 2 leads to result
        // 1.
        rows_.push_back(static_cast<long>(i));
    }
    update_buttons();
    return true;
}

int DlgSelectFeatures::selected_result() const
{
    const int row = window() ? window()->current_index(ids::feature_tree) : -1;
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[row] == layer_row)
        return -1;
    return static_cast<int>(rows_[row]);
}

void DlgSelectFeatures::update_buttons()
{
    const bool chosen = selected_result() >= 0;
    EnableDlgItem(IDOK, chosen);
    EnableDlgItem(ids::flash_feature, chosen);
}

void DlgSelectFeatures::flash()
{
    const int index = selected_result();
    // The window choice must agree with the map choice below: a given map window wins over the
    // application's.
    QWidget* window = map_window_ ? map_window_ : application_ ? application_->hWnd() : nullptr;
    IMapPtr map;
    if (map_window_)
        map = IMapPtr(desktop::window_map(map_window_));
    else if (IMxDocumentPtr document = application_ ? IMxDocumentPtr(application_->Document()) : nullptr)
        map = document->FocusMap();
    const IFeaturePtr& feature = index >= 0 ? results_[static_cast<std::size_t>(index)].feature : nullptr;
    if (!window || !map || !feature)
        return;
    try {
        IGeometryPtr shape = feature->Shape();
        if (!shape || shape->IsEmpty())
            return;
        // the map view shows the map's coordinates
        shape = IGeometryPtr(IClonePtr(shape)->Clone());
        // Project changes the geometry in place, which is why it works on a clone.
        if (ISpatialReferencePtr reference = map->SpatialReference())
            shape->Project(reference);
        desktop::flash_shapes(window, {IUnknownPtr(shape)});
    } catch (const _com_error&) {
        // a shape that cannot be shown is simply not flashed
    } catch (const std::runtime_error&) {
        // Likewise.
    }
}

void DlgSelectFeatures::OnOK()
{
    const int index = selected_result();
    if (index < 0)
        return;
    // Taken out before the clear, which destroys the element that index points to.
    identify_result kept = results_[static_cast<std::size_t>(index)];
    results_.clear();
    results_.push_back(std::move(kept));
    EndDialog(IDOK);
}

}  // namespace velkor
