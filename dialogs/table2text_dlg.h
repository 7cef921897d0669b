#pragma once
// The Export Table to Text dialog: the source, its selected records or all,
// the fields, and the text file they go to. The command writes the file.
#include <cstdint>
#include <string>

#include "dialogs/table_export_dlg.h"
#include "res/dialog_ids.h"

class CExport2TextDlg : public velkor::table_export_dlg_base {
public:
    static constexpr unsigned IDD = res::export_to_text_dlg::IDD;

    CExport2TextDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                    const utils::filter_pred<ILayerPtr>* layer_filter, std::int32_t unused = 0);

    // The file chosen with "Select File"; "" until one is chosen.
    std::wstring output_path;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void on_browse();
};
