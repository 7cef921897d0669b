#pragma once
// The Export Data to MS Excel dialog: the source, its selected records or
// all, and the fields. The command writes the workbook.
#include <cstdint>

#include "dialogs/table_export_dlg.h"
#include "res/dialog_ids.h"

class CExport2ExcelDlg : public velkor::table_export_dlg_base {
public:
    static constexpr unsigned IDD = res::export_to_excel_dlg::IDD;
    // The columns a sheet of the oldest format holds.
    static constexpr std::size_t max_fields = 256;

    CExport2ExcelDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                     const utils::filter_pred<ILayerPtr>* layer_filter, std::int32_t unused = 0);

protected:
    void OnOK() override;
    void update_field_count() override;
};
