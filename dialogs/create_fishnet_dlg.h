#pragma once
// Create Fishnet: the extent of the grid (from the current view, a layer,
// selected features, selected graphics or typed numbers with a spatial
// reference), the rows and columns by count or cell size, optional index
// fields, the output geometry type, optional clipping by an overlay layer
// and the output feature class. OK validates in a fixed order, creates the
// empty output with its fields and closes; the command then builds the grid.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "core_ui/simple_tool_dialog.h"
#include "operations/surface/fishnet_builder.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/igraphics_container.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"

class CCreateFishnetDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::create_fishnet_dlg::IDD;
    // The most rows or columns a fishnet may have.
    static constexpr unsigned long max_count = 10000;

    enum ExtentSource : int {
        CurrentExtent = 0,
        LayerExtent = 1,
        SelectedFeatures = 2,
        SelectedGraphics = 3,
        Custom = 4
    };

    CCreateFishnetDlg(unsigned resource_id, CDialog* parent, IMxDocument* document);

    std::int32_t geometry_type = 3;
    IFeatureClassPtr output;
    // Gives output its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    std::int32_t storage_kind = 1;
    bool add_to_map = true;
    bool create_spatial_index = true;
    unsigned long rows_count = 10;
    unsigned long columns_count = 10;
    ExtentSource extent_source = CurrentExtent;
    FishnetBuilder::IndexStyle rows_index_style = FishnetBuilder::NumbersFromZero;
    FishnetBuilder::IndexStyle columns_index_style = FishnetBuilder::NumbersFromZero;
    double cell_width = 1.0;
    double cell_height = 1.0;
    std::int32_t rows_index_position = -1;
    std::int32_t columns_index_position = -1;
    std::wstring rows_index_field = L"Y_INDEX";
    std::wstring columns_index_field = L"X_INDEX";
    bool add_rows_index = false;
    bool add_columns_index = false;
    bool rows_by_count = false;
    bool columns_by_count = true;
    bool invert_rows = true;
    bool invert_columns = false;
    bool clip_cells = false;
    bool use_selected_overlay = false;
    IFeatureLayerPtr overlay_layer;
    bool rows_count_ok = false;
    bool columns_count_ok = false;
    bool cell_height_ok = false;
    bool cell_width_ok = false;
    bool initialised = false;

    // The extent half.
    IEnvelopePtr extent;
    double domain_xmin = 0.0;
    double domain_xmax = 0.0;
    double domain_ymin = 0.0;
    double domain_ymax = 0.0;
    bool left_ok = false;
    bool right_ok = false;
    bool top_ok = false;
    bool bottom_ok = false;
    std::vector<IUnknownPtr> graphics_layers;

    CSelectLayerComboBox extent_layer_combo;
    CSelectLayerComboBox selected_features_combo;
    CSelectLayerComboBox overlay_combo;
    mfc_utils::CRecordsCount selection_count;
    mfc_utils::CRecordsCount overlay_count;

    // The windows behind "Select File" and "Change ...": the catalog's
    // unless replaced.
    velkor::output_browser browse_output;
    std::function<ISpatialReferencePtr(ISpatialReference*)> choose_spatial_reference;

    void set_extent_source(long source);
    void set_rows_count(unsigned long count);
    void set_columns_count(unsigned long count);
    void set_geometry_type(long type);
    void set_rows_index_style(long style);
    void set_columns_index_style(long style);

    IFeatureClassPtr get_output() const { return output; }
    IEnvelopePtr get_extent() const { return extent; }
    IFeatureLayerPtr get_overlay_layer() const { return overlay_layer; }
    const std::wstring& output_path() const { return output_path_; }
    // Stores a chosen output as "Select File" does: path, kind, spatial index box.
    void set_output(const std::wstring& path, int kind);

    // The bounds as the grid reads them: the custom edits, else the extent.
    // A text that is no number throws utils::bad_from_string_cast.
    double extent_left() const;
    double extent_right() const;
    double extent_top() const;
    double extent_bottom() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // One axis of the grid: the rows (true) or the columns (false).
    void count_changed(bool rows);
    void size_changed(bool rows);
    void apply_mode(bool rows);
    void rerun_axis(bool rows);

    // Extent sources, spatial reference and bounds.
    void collect_graphics_layers();
    void build_source_list();
    void apply_source();
    void current_extent();
    void layer_extent();
    void selected_features_extent();
    void selected_graphics_extent();
    void take_working_copy(IEnvelope* envelope);
    void refresh();
    void describe_spatial_reference();
    void check_top_bottom();
    void check_left_right();
    void change_spatial_reference();
    double bound(int edit_id, double (IEnvelope::*member)()) const;

    // Grid, index, clip and output controls.
    void fill_style_list(int list_id, FishnetBuilder::IndexStyle style);
    void index_clicked(bool rows);
    void geometry_changed();
    void clip_changed();
    void overlay_changed();
    void update_spatial_index_box();
    void select_file();
    void ok();
    void create_output_feature_class();
    void colour(int edit_id, bool valid);

    std::wstring output_path_;
};
