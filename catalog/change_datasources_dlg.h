#pragma once
// The Change datasources dialog: the focus map's data sources by workspace,
// whether each opens, and new sources found near the document or chosen by
// hand; OK re-points the layers and tables.
#include <memory>
#include <vector>

#include "catalog/datasource_records.h"
#include "core_ui/dialog_framework.h"
#include "res/dialog_ids.h"

class CChangeDatasourcesDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::change_datasources_dlg::IDD;

    CChangeDatasourcesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void populate();
    void update_buttons();
    std::vector<velkor::DataSourceRecord*> selected_rows() const;
    void repair(const std::vector<velkor::DataSourceRecord*>& rows);
    void fix_selected();
    void fix_invalid();
    void change_datasource();
    void clear_new();
    // The folder of the document's file, with its separator; "" when unsaved.
    std::wstring start_folder() const;

    std::unique_ptr<velkor::DataSourceRecords> records_;
    // The records of the shown rows, in row order.
    std::vector<velkor::DataSourceRecord*> rows_;
};
