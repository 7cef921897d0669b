#pragma once
// Convert Features to Points: which points each input polyline or polygon
// gives (all vertices, end points, a number of equidistant points, points
// at an interval), turned into the point code of the converter.
#include <cstdint>

#include "dialogs/simple_tool_output_dlg.h"
#include "res/dialog_ids.h"

namespace velkor {

class CFeatures2PointsDlg : public simple_tool_output_dlg {
public:
    static constexpr unsigned IDD = res::features2points_dlg::IDD;
    // The most equidistant points one feature may get.
    static constexpr std::uint32_t max_point_number = 10000;

    enum PointCategory : std::int32_t { All = 1, EndPoints = 2, FixedNumber = 3, FixedInterval = 4 };

    CFeatures2PointsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                        const utils::filter_pred<ILayerPtr>* layer_filter);

    std::uint32_t point_number = 10;
    std::int32_t point_category = All;
    bool first_point = true;
    bool last_point = true;
    double point_interval = 1.0;
    std::int32_t point_category_code = 0;

    void update_point_category_code();
    // Kept only within 2 to 10000.
    void set_point_number(long number);
    // Kept only within 1 to 4; recomputes the code.
    void set_point_category(long category);

    void on_input_changed() override;
    void on_category_clicked(std::int32_t category);

protected:
    bool OnInitDialog() override;
    void check_options() override;
    esriGeometryType output_geometry_type() const override { return esriGeometryPoint; }

private:
    void enable_by_category();
};

}  // namespace velkor
