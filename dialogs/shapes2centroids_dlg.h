#pragma once
// Convert Shapes to Centroids: the input multipoint, polyline or polygon
// layer, the point that stands for each shape, and the output point class.
// Instead of a field map OK prepares one copy rule per output field, the
// shape's rule computing the chosen point.
#include <optional>
#include <vector>

#include "core/point_location_set.h"
#include "dialogs/simple_tool_output_dlg.h"
#include "operations/table_restructurer.h"
#include "res/dialog_ids.h"

namespace velkor {

class CShapes2CentroidsDlg : public simple_tool_output_dlg, public PointLocationSet {
public:
    static constexpr unsigned IDD = res::shapes2centroids_dlg::IDD;

    CShapes2CentroidsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                         const utils::filter_pred<ILayerPtr>* layer_filter);

    std::vector<TableRestructurer::FieldRule> field_rules;

    // The expression function computing that point of the shape type;
    // nothing for a pair no choice offers.
    static std::optional<std::wstring> centroid_function(esriGeometryType type, std::int32_t location);

    void on_input_changed() override;
    void on_location_changed();

protected:
    bool OnInitDialog() override;
    void check_options() override;
    esriGeometryType output_geometry_type() const override { return esriGeometryPoint; }
    void complete_output() override;
    void clear_results() override;
};

}  // namespace velkor
