#pragma once
// The table structure page of the Restructure Table wizard: the list of
// output fields (add, delete, move, import) and the field parameter panel
// that edits the selected one.
#include <map>
#include <vector>

#include "dialogs/wizard_page_img.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/fwd.h"

class CRestructureTableDlg;

class CRTW_TableStructurePage : public mfc_utils::CWizardBasePage {
public:
    explicit CRTW_TableStructurePage(CRestructureTableDlg& wizard);

    void on_activate() override;
    bool on_next() override;
    bool on_back() override;
    unsigned help_topic() const override;

    int selected_entry() const { return selected_; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    // The field list (table_structure_page.cpp).
    void rebuild_for_new_dataset();
    void rebuild_for_append();
    void refill_list();
    void selection_changed();
    void update_buttons();
    void add_field();
    void delete_fields();
    void move_fields(bool up);
    void import_fields();
    void build_rules();
    void read_source_fields();
    bool name_taken(const std::wstring& name, int except) const;

    // The field parameter panel (field_parameter_panel.cpp).
    void refresh_panel();
    void layout_rows();
    std::wstring validate_edit(int id);
    void alias_changed();
    void source_field_changed();
    void type_changed();
    void capitalization_changed();
    void precision_moved(int position);
    void scale_moved(int position);
    void allow_null_clicked();
    void insert_null_clicked();
    void use_expression_clicked();
    void geometry_definition_changed();
    void spatial_reference_clicked();
    void edit_expression_clicked();
    void show_value_labels();
    void show_value();
    IFieldEditPtr new_shape_field(bool nullable);

    CRestructureTableDlg& wizard_;
    int selected_ = -1;
    IFieldsPtr source_fields_;
    long source_oid_ = -1;
    long source_shape_ = -1;
    IFieldsPtr target_fields_;
    long target_oid_ = -1;
    long target_shape_ = -1;
    // Set while the page writes controls whose changes notify.
    bool updating_ = false;
    int alias_top_ = 0;
    // Where the template puts each control of the panel rows.
    std::map<int, ui::pixel_rect> template_rects_;
    int row_gap_ = 0;
};
