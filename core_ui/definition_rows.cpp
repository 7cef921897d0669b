/*
 * Counts the rows by giving the source's definition query to the count as a where clause, without
 * fetching rows here.
 */
#include "core_ui/definition_rows.h"

#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"

namespace mfc_utils {

long rows_left_by_definition(IAttributeTable* source)
{
    if (!source)
        return 0;
    // Stays null when the definition query is missing or empty, and the count is then
    // unrestricted.
    IQueryFilterPtr filter;
    if (ITableDefinitionPtr definition{source}; definition && !definition->DefinitionExpression().empty()) {
        filter = gdb::new_query_filter();
        filter->put_WhereClause(definition->DefinitionExpression());
    }
    // Feature layers are counted through their feature class, other sources through their
    // attribute table.
    if (IFeatureLayerPtr layer{source}) {
        IFeatureClassPtr feature_class = layer->FeatureClass();
        return feature_class ? feature_class->FeatureCount(filter) : 0;
    }
    ITablePtr table = source->AttributeTable();
    return table ? table->RowCount(filter) : 0;
}

}  // namespace mfc_utils
