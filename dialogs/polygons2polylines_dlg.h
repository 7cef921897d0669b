#pragma once
// Convert Polygons to Polylines: the input polygon layer, whether shared
// boundaries are split (once with the left and right ids, or twice with
// each neighbour's attributes), the source-ID field and the output.
#include <cstdint>

#include "dialogs/simple_tool_output_dlg.h"
#include "res/dialog_ids.h"

namespace velkor {

class CPolygons2PolylinesDlg : public simple_tool_output_dlg {
public:
    static constexpr unsigned IDD = res::polygons2polylines_dlg::IDD;

    CPolygons2PolylinesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                           const utils::filter_pred<ILayerPtr>* layer_filter);

    bool split_adjacent = false;
    // 0 no splitting, 1 one polyline per shared boundary with "LEFT_FID" and
    // "RIGHT_FID", 2 two polylines per shared boundary.
    std::int32_t adjacent_mode = 0;

    void on_input_changed() override { UpdateData(true); }
    void on_split_adjacent_clicked();
    // The source-ID choice is offered where the output has a field for it.
    void update_id_choice();

protected:
    bool OnInitDialog() override;
    void check_options() override;
    esriGeometryType output_geometry_type() const override { return esriGeometryPolyline; }
    IFieldsPtr build_output_fields(IFields* source_fields) override;
    bool wants_id_field() const override { return add_id_field && adjacent_mode != 1; }
};

}  // namespace velkor
