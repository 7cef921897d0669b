#pragma once
// Statistics of fields of a table or layer over all its (or its selected)
// rows: one output row per examined field with chosen field properties and
// chosen statistics.
#include <cstdint>
#include <vector>

#include "operations/table/aggregator.h"

class StatisticsBuilder : public Aggregator {
public:
    // Property codes: 1 name, 2 alias, 3 type name, 4 length, 5 precision,
    // 6 scale, 7 default value, 8 editable, 9 required, 10 nullable.
    struct property_spec {
        std::int32_t property = 0;
        std::int32_t output_index = -1;
    };

    StatisticsBuilder(const ConverterInput& input, bool use_selection);

    std::vector<property_spec> properties;
    // Grouped by examined field: the k records of the first field, then of
    // the second, and so on.
    std::vector<statistics_spec> statistics;
    // Input fields, one per output row.
    std::vector<std::int32_t> examined_fields;

protected:
    // Refuses a run without examined fields, with statistics that do not
    // divide evenly among them, or with unknown statistic codes.
    void prepare(velkor::ProgressTracker& tracker) override;
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
};
