#pragma once
// Create Contours: a raster layer and one of its bands, the contour values
// (interval, base contour, Z factor) and the output polyline feature class
// with its height field. OK validates, creates the empty output and closes;
// the command then traces the lines into it.
#include <cstdint>
#include <string>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/select_combo_boxes.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/geodatabase/table.h"
#include "platform/raster/iraster_band.h"
#include "res/dialog_ids.h"

class CContourDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::contour_dlg::IDD;
    // The most contour values one run may trace.
    static constexpr std::uint32_t max_contour_count = 10000;

    CContourDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                const utils::filter_pred<ILayerPtr>* grid_filter);

    IFeatureClassPtr output_feature_class;
    // Gives output_feature_class its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    bool add_to_map = true;
    std::wstring z_field_name;
    double contour_interval = 0.0;
    bool contour_interval_valid = false;
    double base_contour = 0.0;
    bool base_contour_valid = false;
    std::uint32_t contour_count = 0;
    std::int32_t total_contours = 10;
    double z_factor = 1.0;
    bool z_factor_valid = false;
    double z_min = 0.0;
    double z_max = 0.0;
    CSelectLayerComboBox grid_combo;
    CSelectRasterBandComboBox band_combo;
    std::int32_t output_storage_type = 1;
    // The save dialog behind "Select File": the catalog's unless replaced.
    velkor::output_browser browse_output;

    IRasterBandPtr selected_band() const { return band_combo.selected_band(); }
    const std::wstring& output_path() const { return output_path_; }
    // Shows a chosen output path as "Select File" does.
    void set_output_path(const std::wstring& path);

    void on_grid_changed();
    void on_band_changed();
    void on_value_changed(int edit_id);
    void on_select_file();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void grid_changed();
    void band_changed();
    void validate(int edit_id);
    void update_output_information();
    bool all_valid() const { return contour_interval_valid && base_contour_valid && z_factor_valid; }
    bool create_output(const std::wstring& field_name);

    std::wstring output_path_;
    // The count as computed, before it is known to fit.
    double computed_count_ = 0.0;
};
