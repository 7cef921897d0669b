#pragma once
// Building the aggregator of one aggregation or statistics entry.
#include <cstdint>
#include <memory>

#include "operations/table/attribute_aggregator.h"

// One entry of an aggregation: the function code (0-9 of
// attribute_aggregators.h) and the source field, -1 for none.
struct aggregate_spec {
    std::int32_t function = 0;
    std::int32_t field_index = -1;
};

// One entry of a statistics run: the statistic code (0-11), the source field
// (-1 when the statistic does not apply to the field) and the output field.
struct statistics_spec {
    std::int32_t function = 0;
    std::int32_t field_index = -1;
    std::int32_t output_index = -1;
};

// The aggregator of an output field of the given esriFieldType: a negative
// source gives attaggrNone with that index; sums into a long integer field
// add integers. Codes outside 0-9 give null.
std::unique_ptr<attribute_aggregator> make_attribute_aggregator(const aggregate_spec& spec, int output_field_type);

// The aggregator of one statistic: a negative source gives attaggrNone with
// index -1; sums are doubles. Codes outside 0-11 give null.
std::unique_ptr<attribute_aggregator> make_statistics_aggregator(const statistics_spec& spec);
