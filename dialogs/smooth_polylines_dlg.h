#pragma once
// Smooth Polylines: the input polyline layer, the smoothing algorithm and,
// for B-splines, the level of detail, the source-ID field and the output.
#include "dialogs/simple_tool_output_dlg.h"
#include "res/dialog_ids.h"

namespace velkor {

class CSmoothPolylinesDlg : public simple_tool_output_dlg {
public:
    static constexpr unsigned IDD = res::smooth_polylines_dlg::IDD;

    CSmoothPolylinesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                        const utils::filter_pred<ILayerPtr>* layer_filter);

    // 0 Bezier splines, 1 B-splines.
    int smoothing_algorithm = 0;
    // Percent of the default detail, 50 to 500; B-splines only.
    int level_of_detail = 100;

    void on_input_changed() override { UpdateData(true); }
    void on_algorithm_changed();

protected:
    bool OnInitDialog() override;
    void check_options() override;
    esriGeometryType output_geometry_type() const override { return esriGeometryPolyline; }

private:
    void enable_level_of_detail();
};

}  // namespace velkor
