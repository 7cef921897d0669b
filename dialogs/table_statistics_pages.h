#pragma once
// The pages of the Table Statistics wizard (table_statistics_dlg.h).
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "platform/ui/classes/cwizard.h"

class CTableStatisticsDlg;

class CTSW_DataSourcePage : public mfc_utils::CWizardBasePage {
public:
    explicit CTSW_DataSourcePage(CTableStatisticsDlg& wizard);

    bool on_next() override;
    // The output path as the save dialog answers it.
    void set_output_path(const std::wstring& path);

protected:
    bool OnInitDialog() override;

private:
    void source_changed();
    void do_not_save_clicked(bool refresh);
    void show_result_clicked();
    void select_file();

    CTableStatisticsDlg& wizard_;
    CSelectLayerComboBox layer_combo_;
    CSelectStandAloneTableComboBox table_combo_;
    mfc_utils::CRecordsCount records_;
    bool initialising_ = false;
};

// The check-box lists of both other pages: rows that the page fills, and
// check changes reported as a user's.
class CTSW_Fields : public mfc_utils::CWizardBasePage {
public:
    explicit CTSW_Fields(CTableStatisticsDlg& wizard);

    void on_activate() override;
    bool on_next() override;
    bool on_back() override;

protected:
    bool OnInitDialog() override;

private:
    void list_changed(int row);
    void hide_unselected_clicked();
    void insert_row(int field_index, bool checked);
    void update_selected_label();
    void run_menu();

    CTableStatisticsDlg& wizard_;
    bool filling_ = false;
};

class CTSW_Statistics : public mfc_utils::CWizardBasePage {
public:
    explicit CTSW_Statistics(CTableStatisticsDlg& wizard);

    bool on_back() override;
    // Renames the item of the current row as an in-place edit does; false
    // when the name is refused (after its message).
    bool rename_current(const std::wstring& name);

protected:
    bool OnInitDialog() override;

private:
    void list_changed(int row);
    void hide_clicked(bool statistics);
    void insert_row(int id);
    void update_hidden_labels();
    void current_row_changed();
    void run_menu();

    CTableStatisticsDlg& wizard_;
    bool filling_ = false;
    int current_row_ = -1;
};
