/*
 * Keeps the bound table and rebuilds the label from it on each refresh. The label does not follow
 * the map by itself, so whoever changes the selection or the definition query calls refresh again.
 */
#include "core_ui/records_count.h"

#include "core_ui/definition_rows.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"

namespace mfc_utils {

void CRecordsCount::attribute_table(IAttributeTable* table)
{
    table_ = table;
    refresh();
}

long CRecordsCount::selected_records() const
{
    // An object without the selection interface, or without a selection set, counts as 0 selected
    // rows.
    ITableSelectionPtr selection{table_};
    ISelectionSetPtr set = selection ? selection->SelectionSet() : nullptr;
    return set ? set->Count() : 0;
}

// The rows the table's definition query leaves, as a tool reads them.
long CRecordsCount::total_records() const
{
    return rows_left_by_definition(table_.get());
}

std::wstring CRecordsCount::text() const
{
    if (!table_)
        return {};
    const wchar_t* rows = IFeatureLayerPtr(table_) ? L" features selected)" : L" records selected)";
    return L"(" + std::to_wstring(selected_records()) + L"/" + std::to_wstring(total_records()) + rows;
}

void CRecordsCount::refresh()
{
    SetWindowText(text());
}

}  // namespace mfc_utils
