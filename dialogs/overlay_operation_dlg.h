#pragma once
// The dialogs of Erase Features and Update Polygon Layer: an input layer,
// an overlay polygon layer (optionally its selection) and a new output.
// OK checks them, creates the output and prepares the copy rules of the
// converters.
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/select_combo_boxes.h"
#include "core_ui/simple_tool_dialog.h"
#include "operations/table_restructurer.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

class COverlayOperationDlg : public velkor::simple_tool_dlg_base {
public:
    static constexpr unsigned IDD = res::overlay_operation_dlg::IDD;

    COverlayOperationDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                         const utils::filter_pred<ILayerPtr>* input_filter,
                         const utils::filter_pred<ILayerPtr>* overlay_filter);

    std::vector<TableRestructurer::FieldRule> field_rules;
    IFeatureClassPtr output_feature_class;
    // Gives output_feature_class its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    IFieldsPtr output_fields;
    bool use_selected_overlay = false;

    ILayerPtr overlay_layer() const { return overlay_combo_.selected_layer(); }
    IFeatureClassPtr overlay_feature_class() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    virtual void prepare_output();

    unsigned caption_id = res::str::erase_features_dialog_caption;

private:
    void on_overlay_layer_changed();
    void ok_steps();

    CSelectLayerComboBox overlay_combo_;
};

class CEraseFeaturesDlg : public COverlayOperationDlg {
public:
    CEraseFeaturesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                      const utils::filter_pred<ILayerPtr>* input_filter,
                      const utils::filter_pred<ILayerPtr>* overlay_filter);

protected:
    void prepare_output() override;
};

class CUpdatePolygonLayerDlg : public COverlayOperationDlg {
public:
    CUpdatePolygonLayerDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                           const utils::filter_pred<ILayerPtr>* input_filter,
                           const utils::filter_pred<ILayerPtr>* overlay_filter);

    // One rule per output field, copying the update layer's rows.
    std::vector<TableRestructurer::FieldRule> overlay_field_rules;

protected:
    void prepare_output() override;
};
