#pragma once
// The Delete Multiple Fields from Table dialog: a table of the focus map and
// the fields to delete from it. It refuses to empty a shapefile table of
// its attribute fields and deletes nothing itself.
#include <memory>
#include <string>
#include <vector>

#include "core_ui/dialog_framework.h"
#include "core_ui/select_combo_boxes.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"
#include "res/dialog_ids.h"

class MultiDelFieldsDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::multi_del_fields_dlg::IDD;

    MultiDelFieldsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                      const utils::filter_pred<IFieldPtr>* field_filter,
                      const utils::filter_pred<ITablePtr>* table_filter);

    ITablePtr table;
    std::vector<std::wstring> fields_to_delete;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void on_table_changed();
    void update_count();
    void select_rows(int mode);

    CSelectTableComboBox table_combo_;
    IMapPtr focus_map_;
    std::unique_ptr<utils::filter_pred<IFieldPtr>> field_filter_;
    IFieldsPtr table_fields_;
    std::vector<long> listed_fields_;
};
