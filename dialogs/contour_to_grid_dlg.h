#pragma once
// Create Grid: a contour (polyline) layer and its height field, the cell
// size of the output grid and the output raster with its format. OK creates
// the empty one-band raster, centred on the contours' extent, and closes;
// the command then interpolates the heights into it.
#include <cstdint>
#include <string>

#include "core_ui/dialog_framework.h"
#include "core_ui/select_combo_boxes.h"
#include "dialogs/surface_catalog.h"
#include "platform/geodatabase/table.h"
#include "platform/raster/iraster_dataset.h"
#include "res/dialog_ids.h"

class CContourToGridDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::contour_to_grid_dlg::IDD;
    // The most columns or rows the grid may have.
    static constexpr double max_grid_side = 8192;

    CContourToGridDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                      const utils::filter_pred<ILayerPtr>* contour_filter);

    IFeatureClassPtr contour_feature_class;
    IRasterDatasetPtr output_raster_dataset;
    bool add_to_map = true;
    std::int32_t height_field_index = -1;
    std::uint32_t grid_size = 256;
    double cell_size = -1.0;
    bool cell_size_valid = false;
    double extent_width = 100.0;
    double extent_height = 100.0;
    std::wstring raster_format;
    std::int32_t raster_type = 1;
    CSelectLayerComboBox contour_combo;
    // The save dialog behind "Select File": the catalog's unless replaced.
    velkor::surface_dialogs::raster_browser browse_raster;

    // The count clamped to 2 .. 8192.
    void set_grid_size(long count);
    ILayerPtr contour_layer() const { return contour_combo.selected_layer(); }
    const std::wstring& output_path() const { return output_path_; }
    // The path and format as "Select File" makes them from a save answer.
    void set_output(const velkor::surface_dialogs::chosen_raster& chosen);
    long grid_columns() const { return columns_; }
    long grid_rows() const { return rows_; }

    void on_contour_layer_changed();
    void on_cell_size_changed();
    void on_select_file();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void contour_layer_changed();
    void fill_height_fields();
    void update_grid_size();

    std::wstring output_path_;
    long columns_ = 0;
    long rows_ = 0;
};
