#pragma once
// The Find Duplicates dialog: a layer or stand-alone table, the ordered
// fields whose equal values make rows duplicates, the index field that
// receives the group numbers, the ID field and the output, created on OK.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/table_tool_dialog.h"
#include "res/dialog_ids.h"

class CFindDuplicatesDlg : public velkor::table_tool_dlg_base {
public:
    static constexpr unsigned IDD = res::find_duplicates_dlg::IDD;

    CFindDuplicatesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                       const utils::filter_pred<ILayerPtr>* layer_filter,
                       const utils::filter_pred<IStandaloneTablePtr>* table_filter);

    std::wstring index_field_name = L"Index";
    // Input field positions, in key order.
    std::vector<std::int32_t> key_fields;

    void on_input_changed() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void move_to_selected();
    void move_to_available();
    void rebuild_key_fields();
    void ok_steps();

    CListBox available_;
    CListBox selected_;
    std::vector<std::int32_t> field_entries_;
};
