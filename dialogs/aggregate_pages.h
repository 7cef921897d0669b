#pragma once
// The pages of the Aggregate wizard (aggregate_dlg.h).
#include <vector>

#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "dialogs/wizard_page_img.h"
#include "platform/geodatabase/field.h"

class CAggregateDlg;

class CACW_DataSourcePage : public velkor::wizard_page_img {
public:
    explicit CACW_DataSourcePage(CAggregateDlg& wizard);

    bool on_next() override;

protected:
    bool OnInitDialog() override;

private:
    void show_kind();
    void update_source();

    CAggregateDlg& wizard_;
    CSelectLayerComboBox layer_combo_;
    CSelectStandAloneTableComboBox table_combo_;
    mfc_utils::CRecordsCount records_;
};

class CACW_GroupByFieldsPage : public velkor::wizard_page_img {
public:
    explicit CACW_GroupByFieldsPage(CAggregateDlg& wizard);

    void on_activate() override;

private:
    void move(int from_list, std::vector<int>& from, std::vector<int>& to);
    void move_all(bool to_group_by);
    void refill();
    void update_move_buttons();

    CAggregateDlg& wizard_;
    IFieldsPtr fields_;
    IUnknownPtr source_;
};

class CACW_AggregateFunsPage : public velkor::wizard_page_img {
public:
    explicit CACW_AggregateFunsPage(CAggregateDlg& wizard);

    void on_activate() override;
    bool on_next() override;

    double buffer_size() const;

    // One row of the function list: a field row, or a function row under it.
    struct row {
        int field_index = -1;
        std::wstring field_name;
        int function = 0;  // 0 for a field row
        bool checked = false;
        std::wstring output_name;
    };
    const std::vector<row>& rows() const { return rows_; }
    // Checks or unchecks the function row as a click on its box does.
    void set_function_checked(int row_index, bool checked);

protected:
    bool OnInitDialog() override;

private:
    void reset_for_source();
    void fill_geometry_list();
    void geometry_changed();
    void buffer_changed();
    void list_changed(int row_index);
    void current_row_changed();
    void commit_output_name();
    void show_rows();
    void relabel_field_row(int field_row);
    std::wstring row_label(const row& r) const;

    CAggregateDlg& wizard_;
    IFieldsPtr fields_;
    IUnknownPtr source_;
    std::vector<row> rows_;
    int edited_row_ = -1;
    bool buffer_valid_ = true;
    // Set while the page itself changes the list, whose changes notify too.
    bool filling_ = false;
};

class CACW_OutputStoragePage : public velkor::wizard_page_img {
public:
    explicit CACW_OutputStoragePage(CAggregateDlg& wizard);

    void on_activate() override;
    bool on_next() override;

    // Stands in for the catalog's save dialog: the path of the current kind.
    void set_output_path(const std::wstring& path);

protected:
    bool OnInitDialog() override;

private:
    void show_state();
    void select_file();
    bool check_field_names();

    CAggregateDlg& wizard_;
};
