#pragma once
// The label that counts a layer's or table's selected and total rows:
// "(3/120 features selected)", or "records" for a stand-alone table.
#include "platform/carto/itable_layer.h"
#include "platform/ui/classes/ccontrol.h"

namespace mfc_utils {

class CRecordsCount : public CControl {
public:
    // Binds the label to the table (null: no table, an empty label) and redraws it.
    void attribute_table(IAttributeTable* table);
    // The number of selected rows of the bound table; 0 without one.
    long selected_records() const;
    long total_records() const;
    // The label's text for the bound table.
    std::wstring text() const;
    void refresh();

private:
    IAttributeTablePtr table_;
};

}  // namespace mfc_utils
