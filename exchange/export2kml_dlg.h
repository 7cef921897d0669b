#pragma once
// Export Data to KML: the input feature layer (optionally its selection),
// the output file, a label field, an extraction boundary (the current
// extent, the selected graphics or the selected features of a polygon
// layer) and the altitude options. OK fills the options record that the
// KML writer takes.
#include <functional>
#include <optional>
#include <string>

#include "core_ui/dialog_framework.h"
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "exchange/export2kml_writer.h"
#include "platform/carto/ifeature_layer.h"
#include "res/dialog_ids.h"

// The layers KML export takes: feature layers with their feature class.
class SelectKMLExportableLayers final : public utils::clonable_filter_pred<ILayerPtr, SelectKMLExportableLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override;
};

class CExport2KMLDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::export2kml_dlg::IDD;

    enum TExportBound : int { currentExtent = 0, selectedGraphics = 1, selectedFeatures = 2 };

    CExport2KMLDlg(unsigned resource_id, CDialog* parent, IMxDocument* document);

    std::wstring output_path;
    // The checked boundary button: 535, 536 or 537.
    int chosen_boundary = 535;
    KMLOpts options;

    // Set by the command before the dialog opens.
    TExportBound bound_type = currentExtent;
    bool show_labels = true;
    bool extrude = false;
    bool extrude_by_field = false;
    bool use_bound = true;
    int altitude_value = 2000;
    KMLOpts::TAltUnits altitude_units = KMLOpts::meters;
    KMLOpts::TExtrudeAltMode altitude_mode = KMLOpts::relativeToGround;
    bool draw_sides = true;

    CSelectLayerComboBox input_combo;
    CSelectLayerComboBox boundary_combo;
    mfc_utils::CRecordsCount records_count;
    // The save dialog behind the browse button (a KML file dialog unless
    // replaced); it gets the current path and answers the chosen one.
    std::function<std::optional<std::wstring>(const std::wstring& current)> browse_output;

    IFeatureLayerPtr get_input_layer() const;
    // The extraction boundary of the chosen button; null when there is none.
    IGeometryPtr get_boundary_geometry() const;

    void on_input_changed();
    void update_state();
    void on_browse();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool has_selected_polygon_graphic() const;
    IGeometryPtr selected_graphics_union() const;
    IGeometryPtr selected_features_union() const;
    void save_data();

    // The path the save dialog answered: the user agreed there to replace it.
    std::wstring browsed_path_;
};
