#include "operations/layer_table_swap.h"

#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/itable_layer.h"

namespace velkor {

ISelectionSetPtr same_ids_in(ISelectionSet* selection, ITable* table)
{
    if (!selection)
        return nullptr;
    std::vector<long long> ids;
    IEnumIDsPtr enumeration = selection->IDs();
    enumeration->Reset();
    for (long long id = enumeration->Next(); id != -1; id = enumeration->Next())
        ids.push_back(id);
    ISelectionSetPtr same = table->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    same->AddList(ids);
    return same;
}

void show_table_in(IUnknown* layer_or_table, ITable* table)
{
    const ITableSelectionPtr selectable(layer_or_table);
    // Read before the move, which clears the selection.
    const ISelectionSetPtr selected = selectable ? selectable->SelectionSet() : nullptr;
    const ISelectionSetPtr kept = selected && selected->Count() > 0 ? same_ids_in(selected.get(), table) : nullptr;
    if (const IFeatureLayerPtr layer{layer_or_table})
        layer->putref_FeatureClass(IFeatureClassPtr(table).get());
    else if (const IStandaloneTablePtr standalone{layer_or_table})
        standalone->putref_Table(table);
    else
        return;
    if (kept)
        selectable->putref_SelectionSet(kept.get());
}

}  // namespace velkor
