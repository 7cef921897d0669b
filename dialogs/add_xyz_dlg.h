#pragma once
// The Add X,Y,Z Coordinates dialog: which layers get coordinate fields,
// under which names, from which point of a shape, in which coordinate
// system and angular format. OK checks the names against every chosen
// layer and leaves one task per accepted layer; it changes no data.
#include <list>
#include <string>
#include <vector>

#include "core_ui/dialog_framework.h"
#include "core/layer_utils_filter.h"
#include "core/point_location_set.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/classes/ccontrol.h"
#include "res/dialog_ids.h"

class CAddXYZDlg : public velkor::esri_dialog_base, public velkor::PointLocationSet {
public:
    static constexpr unsigned IDD = res::add_xyz_dlg::IDD;

    struct LayerTask {
        IFeatureLayerPtr layer;
        std::wstring x_field_name;
        std::wstring y_field_name;
        std::wstring z_field_name;
    };

    CAddXYZDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
               const utils::filter_pred<ILayerPtr>* layer_filter);

    bool add_x = true;
    bool add_y = true;
    bool add_z = true;
    std::wstring x_field_name = L"X";
    std::wstring y_field_name = L"Y";
    std::wstring z_field_name = L"Z";
    bool only_for_3d = true;
    bool warn_if_field_exists = true;
    bool use_selected = false;
    // XYCalculator::ConvertAngularUnitsMode: 0 DMS, 1 DDM.
    int angular_mode = 0;
    std::list<LayerTask> tasks;

    bool do_not_project() const { return do_not_project_; }
    bool convert_angular_units() const { return convert_angular_units_; }
    ISpatialReferencePtr spatial_reference() const { return spatial_reference_; }
    // As "Speci&fy ..." does with the reference the user picked (null: cancelled).
    void apply_chosen_spatial_reference(ISpatialReferencePtr chosen);
    const std::vector<ILayerPtr>& listed_layers() const { return layers_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    enum class layer_outcome { task, skip, stop };

    void rebuild_layers();
    void on_use_selected_clicked();
    void on_add_clicked(int check_id);
    void on_specify();
    void update_projection_controls();
    void on_location_changed(int combo_id, esriGeometryType type);
    void fill_location_combo(int combo_id, const velkor::PointLocation& kinds, esriGeometryType type);
    void ok_sequence();
    layer_outcome check_layer(ILayer* layer, const std::vector<std::wstring>& names);

    CListBox layer_list_;
    IMapPtr focus_map_;
    std::unique_ptr<utils::filter_pred<ILayerPtr>> layer_filter_;
    std::vector<ILayerPtr> layers_;
    ISpatialReferencePtr spatial_reference_;
    bool do_not_project_ = true;
    bool convert_angular_units_ = false;
};
