#pragma once
// Convex Hull: a feature layer (optionally its selected features), an
// optional group-by field, a buffer size and the kind of hull. OK creates
// the output polygon feature class (OID, Shape and a copy of the group-by
// field) and closes; the command then builds the hulls into it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/table.h"
#include "res/dialog_ids.h"

class CConvexHull : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::convex_hull_dlg::IDD;

    CConvexHull(unsigned resource_id, CDialog* parent, IMxDocument* document,
                const utils::filter_pred<ILayerPtr>* layer_filter);

    std::wstring output_path;
    IFeatureLayerPtr input_feature_layer;
    ISpatialReferencePtr spatial_reference;
    IMapPtr focus_map;
    IFeatureClassPtr output_feature_class;
    // Gives output_feature_class its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    // The save dialog behind "Select File": the catalog's unless replaced.
    velkor::output_browser save_dialog;
    IFieldsPtr listed_fields;
    mfc_utils::CRecordsCount records_count;
    CSelectLayerComboBox layer_combo;
    double buffer_size = 0.0;
    bool buffer_size_valid = true;
    bool use_selected = false;
    bool convex_hull = true;
    std::vector<std::int32_t> group_by_fields;

    // The input layer's attribute table; null without one.
    IAttributeTablePtr input_table() const;
    // Shows a chosen output path as "Select File" does.
    void set_output_path(const std::wstring& path);

    void on_input_changed();
    void on_group_by_changed();
    void on_buffer_changed();
    void on_select_file();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void input_changed();
    void describe_spatial_reference();
    void refresh_group_by_list(IFieldsPtr fields);
    void prepare_output();
};
