#pragma once
// Copies every input row into the output in the order of sort keys, each
// ascending or descending; NULL values come first ascending and last
// descending.
#include <vector>

#include "operations/table/sorting_converter.h"

class FeatureSortConverter : public SortingConverter {
public:
    FeatureSortConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    // In priority order. A key on the shape field does not change the order.
    std::vector<sort_field> sort_keys;

protected:
    std::vector<sort_field> sort_order() const override { return sort_keys; }
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
};
