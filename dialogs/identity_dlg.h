#pragma once
// The Identity dialog: a source layer and an identity polygon layer, the
// fields of each carried into the output, two optional ID fields and the
// output. OK builds the output fields with the two field maps and creates
// the output; the command runs the identity converter into it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/field.h"
#include "res/dialog_ids.h"

class CIdentityDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::identity_dlg::IDD;

    CIdentityDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                 const utils::filter_pred<ILayerPtr>* source_filter,
                 const utils::filter_pred<ILayerPtr>* overlay_filter);

    bool add_to_map = false;
    bool use_selected_source = false;
    bool use_selected_overlay = false;
    bool create_spatial_index = true;
    // 1 shapefile or other, 2 personal geodatabase, 3 file geodatabase.
    int output_kind = 1;
    bool add_source_id = true;
    std::wstring source_id_name = L"ID_S";
    bool add_overlay_id = true;
    std::wstring overlay_id_name = L"ID_O";
    IFeatureClassPtr output;
    // Gives output its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    std::vector<std::int32_t> source_field_map;
    std::vector<std::int32_t> overlay_field_map;
    std::int32_t source_id_index = -1;
    std::int32_t overlay_id_index = -1;
    // The save dialog behind "Select File".
    velkor::output_browser browse_output;

    IFeatureLayerPtr source_layer() const { return IFeatureLayerPtr(source_combo_.selected_layer()); }
    IFeatureLayerPtr identity_layer() const { return IFeatureLayerPtr(overlay_combo_.selected_layer()); }
    // Stores a chosen output as "Select File" does.
    void set_output(const std::wstring& path, int kind);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void on_layer_changed(bool source_side);
    void fill_field_list(int list_id, ILayer* layer);
    void update_spatial_index_box();
    void on_select_file();
    void ok_steps();
    IFieldsEditPtr build_output_fields();

    CSelectLayerComboBox source_combo_;
    CSelectLayerComboBox overlay_combo_;
    mfc_utils::CRecordsCount source_count_;
    mfc_utils::CRecordsCount overlay_count_;
    CEdit path_edit_;
    std::wstring output_path_;
};
