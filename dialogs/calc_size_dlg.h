#pragma once
// The Calculate Tool dialog: which layer is measured, which of length,
// perimeter, area, acres and hectares are written into which fields, in
// which units, and whether the shapes are projected first. It works out the
// units and parameters that make sense for the layer's coordinate system
// and checks the names; it changes no data.
#include <map>
#include <memory>
#include <string>

#include "core_ui/dialog_framework.h"
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "core_ui/unit_combo_boxes.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"

class CCalcSizeDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::calc_size_dlg::IDD;
    enum parameter_key { Length = 0, Perimeter = 1, Area = 2, Acres = 3, Hectares = 4 };

    struct CalcParameter {
        int key = 0;
        bool enabled = true;
        std::wstring field_name;
        int check_id = 0;
        int edit_id = 0;
        int label_id = 0;
    };

    CCalcSizeDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                 const utils::filter_pred<ILayerPtr>* layer_filter);

    bool preselect_contents_layer = true;
    bool warn_if_field_exists = true;
    bool use_selected = false;
    // An esriUnits code.
    int output_units_setting = 9;

    void set_parameter_enabled(int key, bool enabled);
    void set_parameter_field_name(int key, const std::wstring& name);
    static std::wstring parameter_name(int key);
    bool is_parameter_applicable(int key) const;

    IFeatureLayerPtr input_layer() const;
    ISpatialReferencePtr output_spatial_reference() const { return measuring_reference_; }
    IUnitPtr input_units() const { return source_unit_; }
    IUnitPtr output_units() const;
    // The field name of an applicable, enabled parameter; "" otherwise.
    std::wstring parameter_field_name(int key) const;
    // As "Speci&fy ..." does with the reference the user picked (null: cancelled).
    void apply_chosen_spatial_reference(ISpatialReferencePtr chosen);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    using unit_item = CCoordUnitsComboBox::unit_item;

    void on_layer_changed();
    void on_source_units_changed();
    void on_use_source_clicked();
    void update_parameter_controls();
    void update_projection_controls(bool on);
    void enable_output_units(bool enable);
    void fill_all_linear(CCoordUnitsComboBox& combo);
    void fill_only(CCoordUnitsComboBox& combo, const unit_item& item);
    static void reselect(CCoordUnitsComboBox& combo, const unit_item& item);
    void ok_sequence();
    bool is_angular(const IUnitPtr& unit) const;
    IUnitPtr selected_output_unit() const;

    CCoordUnitsComboBox source_combo_;
    CCoordUnitsComboBox output_combo_;
    CSelectLayerComboBox layer_combo_;
    mfc_utils::CRecordsCount records_;
    IMapPtr focus_map_;
    ISpatialReferencePtr data_reference_;
    ISpatialReferencePtr measuring_reference_;
    IUnitPtr source_unit_;
    IUnitPtr output_unit_;
    IFeatureLayerPtr current_layer_;
    std::map<int, IUnitPtr> units_;
    std::map<int, CalcParameter> parameters_;
};
