/*
 * Turns numeric function codes into aggregator objects through two entry points that share one
 * table. Each entry point first deals with a negative field and with the codes it treats in its
 * own way, then leaves the rest to the shared table. The caller owns the result and must be ready
 * for null, which stands for an unknown code.
 */
#include "operations/table/make_attribute_aggregator.h"

#include "operations/table/attribute_aggregators.h"
#include "platform/geodatabase/field.h"

namespace {

// Code 4, the sum, has no case because its number type depends on the entry point; both callers
// handle it before coming here.
std::unique_ptr<attribute_aggregator> make_common(std::int32_t code, std::int32_t field)
{
    switch (code) {
    case 0: return std::make_unique<attaggrNone>(field);
    case 1: return std::make_unique<attaggrFirst>(field);
    case 2: return std::make_unique<attaggrLast>(field);
    case 3: return std::make_unique<attaggrCount>(field);
    case 5: return std::make_unique<attaggrAvg>(field);
    case 6: return std::make_unique<attaggrMin>(field);
    case 7: return std::make_unique<attaggrMax>(field);
    case 8: return std::make_unique<attaggrVariance>(field);
    case 9: return std::make_unique<attaggrDeviation>(field);
    default: return nullptr;
    }
}

}  // namespace

std::unique_ptr<attribute_aggregator> make_attribute_aggregator(const aggregate_spec& spec, int output_field_type)
{
    // Tested before the code, so a negative field gives attaggrNone even with a code such as 99
    // that would otherwise give null.
    if (spec.field_index < 0)
        return std::make_unique<attaggrNone>(spec.field_index);
    if (spec.function == 4) {
        if (output_field_type == esriFieldTypeInteger)
            return std::make_unique<attaggrSum<long>>(spec.field_index);
        return std::make_unique<attaggrSum<double>>(spec.field_index);
    }
    return make_common(spec.function, spec.field_index);
}

std::unique_ptr<attribute_aggregator> make_statistics_aggregator(const statistics_spec& spec)
{
    if (spec.field_index < 0)
        return std::make_unique<attaggrNone>(-1);
    switch (spec.function) {
    case 4: return std::make_unique<attaggrSum<double>>(spec.field_index);
    case 10: return std::make_unique<attaggrRange>(spec.field_index);
    case 11: return std::make_unique<attaggrBlank>(spec.field_index);
    default: return make_common(spec.function, spec.field_index);
    }
}
