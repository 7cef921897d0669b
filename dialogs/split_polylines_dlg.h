#pragma once
// Split Polylines: the input polyline layer, one of five split methods with
// its parameter (piece length, piece count or splitter layer), the
// source-ID field and the output.
#include <cstdint>

#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "dialogs/simple_tool_output_dlg.h"
#include "res/dialog_ids.h"

namespace velkor {

// Polyline and polygon layers other than the held one (the input).
class SelectSplitterLayers : public utils::clonable_filter_pred<ILayerPtr, SelectSplitterLayers> {
public:
    explicit SelectSplitterLayers(ILayerPtr excluded = nullptr) : excluded_(std::move(excluded)) {}
    bool operator()(const ILayerPtr& layer) const override;

private:
    ILayerPtr excluded_;
};

class CSplitPolylinesDlg : public simple_tool_output_dlg {
public:
    static constexpr unsigned IDD = res::split_polylines_dlg::IDD;

    CSplitPolylinesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                       const utils::filter_pred<ILayerPtr>* layer_filter);

    SelectSplitterLayers splitter_filter;
    // 1 at vertices, 2 pieces of a length, 3 equal pieces, 4 at
    // intersections, 5 by another layer.
    std::int32_t split_method = 1;
    double split_interval = 1.0;
    std::int32_t segment_count = 2;
    CSelectLayerComboBox splitter_combo;
    mfc_utils::CRecordsCount splitter_records;
    IAttributeTablePtr splitter_table;
    bool use_selected_splitter = false;
    IFeatureClassPtr splitter_feature_class;
    // The splitter layer chosen at OK, for method 5.
    ILayerPtr splitter_layer;

    void on_input_changed() override;
    void on_method_clicked(std::int32_t method);
    void on_splitter_changed();
    void update_method_controls();

protected:
    bool OnInitDialog() override;
    void check_options() override;
    esriGeometryType output_geometry_type() const override { return esriGeometryPolyline; }
    void clear_results() override;
};

}  // namespace velkor
