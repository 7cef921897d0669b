#pragma once
// A layer or stand-alone table of a map moved onto a table that replaced
// the one it showed (a dataset whose files a run swapped), so that it shows
// the new fields and rows and holds nothing of the old files.
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"

namespace velkor {

// A set of `table`'s rows with the ids of `selection`; null for null.
ISelectionSetPtr same_ids_in(ISelectionSet* selection, ITable* table);

// `layer_or_table` shows `table` from now on, with the same rows selected.
// Anything else is left as it is.
void show_table_in(IUnknown* layer_or_table, ITable* table);

}  // namespace velkor
