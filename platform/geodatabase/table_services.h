#pragma once
// Table-level services that the table objects hand out, each kept in its
// own file.
#include <string>
#include <vector>

#include <ogr_core.h>

#include "platform/geodatabase/name.h"
#include "platform/geodatabase/table.h"

namespace gdb {

class TableCore;

// Selection sets (selection_set_object.cpp).
ISelectionSetPtr new_selection_set(ITablePtr table, TableCore& core, std::vector<GIntBig> ids);
ISelectionSetPtr select_rows(ITablePtr table, TableCore& core, IQueryFilter* filter, esriSelectionOption option);

// Indexes (table_indexes.cpp).
IIndexesPtr table_indexes(TableCore& core);
void add_table_index(TableCore& core, IIndex* index);
void delete_table_index(TableCore& core, IIndex* index);

// Relationship classes (relationship_classes.cpp).
IEnumRelationshipClassPtr table_relationship_classes(TableCore& core, int role);

// Dataset services (table_dataset.cpp).
std::wstring table_category(const TableCore& core);
INamePtr table_full_name(const TableCore& core);
INamePtr copy_table(TableCore& core, const std::wstring& copy_name, IWorkspace* target);
void delete_table(TableCore& core);
void rename_table(TableCore& core, const std::wstring& name);
// Whether this process may change the table's files and make files beside them.
bool table_can_edit(const TableCore& core);
std::wstring feature_dataset_of(const TableCore& core);
IFeatureDatasetPtr open_feature_dataset(IWorkspace* workspace, const std::wstring& name);

}  // namespace gdb
