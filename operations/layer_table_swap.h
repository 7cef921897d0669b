#pragma once
// A layer or stand-alone table of a map moved onto a table that replaced
// the one it showed (a dataset whose files a run swapped), so that it shows
// the new fields and rows and holds nothing of the old files.
#include <vector>

#include "platform/carto/imx_document.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"

namespace velkor {

// A set of `table`'s rows with the ids of `selection`; null for null.
ISelectionSetPtr same_ids_in(ISelectionSet* selection, ITable* table);

// `layer_or_table` shows `table` from now on, with the same rows selected.
// Anything else is left as it is.
void show_table_in(IUnknown* layer_or_table, ITable* table);

// Every layer (group members too) and stand-alone table of the document's
// maps whose data source is the same dataset as `table`'s, by its path
// (another spelling or link of it too). Gathered before a run swaps the
// files: a table whose files went has no path left.
std::vector<IUnknownPtr> layers_and_tables_over(IMxDocument* document, ITable* table);

// Each of them that shows another table object moved onto `table` by
// show_table_in: it keeps its name, definition query, renderer and
// selected rows. The ones moved.
std::vector<IUnknownPtr> show_table_in_each(const std::vector<IUnknownPtr>& layers_and_tables, ITable* table);

}  // namespace velkor
