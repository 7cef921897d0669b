#pragma once
// What the table export dialogs share: a feature layer or a stand-alone
// table of the focus map as the source, whether only its selected records
// go, and the fields to export. The commands read the choices after OK and
// export themselves.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core_ui/dialog_framework.h"
#include "core/layer_utils_filter.h"
#include "core_ui/select_combo_boxes.h"
#include "platform/carto/itable_layer.h"

namespace velkor {

// The control ids of one of the twin dialogs.
struct table_export_controls {
    int layer_radio;
    int layer_list;
    int table_radio;
    int table_list;
    int use_selected;
    int record_counts;
    int field_list;
    int field_counts;
};

class table_export_dlg_base : public esri_dialog_base {
public:
    // `unused` is kept for the commands' calls; nothing reads it.
    table_export_dlg_base(unsigned resource_id, CDialog* parent, IMxDocument* document,
                          const utils::filter_pred<ILayerPtr>* layer_filter, std::int32_t unused,
                          const table_export_controls& controls);

    // The chosen layer's or stand-alone table's attributes; null without a source.
    IAttributeTablePtr get_source() const { return source_; }

    bool use_selected = false;
    // Indexes into the source's fields, in the list's order; filled on OK.
    std::vector<std::int32_t> field_indexes;

protected:
    bool OnInitDialog() override;
    // Fills field_indexes from the chosen items; false (after the message)
    // when none is chosen.
    bool take_chosen_fields();
    // The field count label; the spreadsheet dialog colours it too.
    virtual void update_field_count();
    std::size_t chosen_field_count() const;

    const table_export_controls ids;

private:
    void source_button_clicked(bool layer);
    void refresh();
    void fill_field_list();

    CSelectLayerComboBox layer_list_;
    CSelectStandAloneTableComboBox table_list_;
    IAttributeTablePtr source_;
};

}  // namespace velkor
