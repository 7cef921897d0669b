/*
 * Leaves the sorting to the base class and supplies only the row operator, made without a group
 * number, so rows are copied unnumbered.
 */
#include "operations/table/feature_sort_converter.h"

#include <utility>

#include "operations/table/copy_row_operator.h"

FeatureSortConverter::FeatureSortConverter(const ConverterInput& input, bool use_selection,
                                           IQueryFilterPtr query_filter)
    : SortingConverter(input, use_selection, std::move(query_filter))
{
}

std::unique_ptr<TableConverter::Operator> FeatureSortConverter::create_operator(const ICursorPtr&)
{
    return std::make_unique<copy_row_operator>(*this);
}
