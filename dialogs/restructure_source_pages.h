#pragma once
// The first pages of the Restructure Table wizard: the source and output of
// restructure mode, and the output of create mode.
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "dialogs/wizard_page_img.h"

class CRestructureTableDlg;

// The output half both source pages share: kind, path, storage label.
class restructure_output_block {
public:
    restructure_output_block(CRestructureTableDlg& wizard, CDialog& page, int kind_combo, int path_edit,
                             int storage_label);

    void fill_kind_combo();
    void show_path_and_storage();
    // "Select File": the save dialog, or the open dialog when appending.
    void select_file();
    // The checks of leaving the page; false after an error box.
    bool check_on_next(bool restructure);

private:
    CRestructureTableDlg& wizard_;
    CDialog& page_;
    int kind_combo_;
    int path_edit_;
    int storage_label_;
};

class CRTW_DataSourcePage : public velkor::wizard_page_img {
public:
    explicit CRTW_DataSourcePage(CRestructureTableDlg& wizard);

    bool on_next() override;
    // The output kind, storage or path changed.
    void output_changed();

protected:
    bool OnInitDialog() override;

private:
    void show_kind();
    void refresh_source();
    void kind_clicked(int kind);
    void update_spatial_index_box();

    CRestructureTableDlg& wizard_;
    restructure_output_block output_;
    CSelectLayerComboBox layer_combo_;
    CSelectStandAloneTableComboBox table_combo_;
    mfc_utils::CRecordsCount records_;
};

class CCTW_DataSourcePage : public velkor::wizard_page_img {
public:
    explicit CCTW_DataSourcePage(CRestructureTableDlg& wizard);

    bool on_next() override;
    void output_changed();

protected:
    bool OnInitDialog() override;

private:
    CRestructureTableDlg& wizard_;
    restructure_output_block output_;
};
