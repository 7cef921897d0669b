#pragma once
// The Sort Features/Records dialog: a layer or stand-alone table, the
// ordered sort fields each ascending or descending, the ID field and the
// output, created on OK.
#include <vector>

#include "dialogs/table_tool_dialog.h"
#include "res/dialog_ids.h"

class CSortFeaturesDlg : public velkor::table_tool_dlg_base {
public:
    static constexpr unsigned IDD = res::sort_features_dlg::IDD;

    struct SortField {
        long field_index = -1;
        bool ascending = true;
    };

    CSortFeaturesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                     const utils::filter_pred<ILayerPtr>* layer_filter,
                     const utils::filter_pred<IStandaloneTablePtr>* table_filter);

    std::vector<SortField> sort_fields;

    void on_input_changed() override;
    // The direction menu of the first selected sort field.
    void show_direction_menu();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    struct entry {
        long field_index;
        bool ascending;
    };

    void add_fields();
    void remove_fields();
    void move_selected(int delta);
    void swap_rows(int first, int second);
    void collect_sort_fields();

    std::vector<entry> entries_;
    int spin_position_ = 0;
};
