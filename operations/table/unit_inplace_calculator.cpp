/*
 * Computes the number that turns a measure in one unit into another, and wraps the base run so
 * that a failed one leaves no new fields behind. Fields are recorded in added_ as field_index adds
 * them, and run reads that list only on failure.
 */
#include "operations/table/unit_inplace_calculator.h"

#include <utility>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

UnitInplaceCalculator::UnitInplaceCalculator(const ConverterInput& input, bool selected_only)
    : InplaceCalculator(input, selected_only)
{
}

UnitInplaceCalculator::~UnitInplaceCalculator() = default;

void UnitInplaceCalculator::set_source_unit(IUnitPtr unit)
{
    source_unit_ = std::move(unit);
}

void UnitInplaceCalculator::set_output_unit(IUnitPtr unit)
{
    output_unit_ = std::move(unit);
}

double UnitInplaceCalculator::conversion_factor() const
{
    if (!source_unit_ && !output_unit_)
        return 1.0;
    if (!source_unit_)
        throw velkor::exception(velkor::load_string(res::str::source_units_missing));
    if (!output_unit_)
        throw velkor::exception(velkor::load_string(res::str::output_units_missing));
    // Each assignment asks the unit for another interface and leaves null when it has none, so one
    // linear and one angular unit match neither pair and reach the throw.
    const ILinearUnitPtr linear_source = source_unit_;
    const ILinearUnitPtr linear_output = output_unit_;
    // Kilometres in and metres out give 1000 / 1 = 1000, the number to multiply a source value by.
    if (linear_source && linear_output)
        return linear_source->MetersPerUnit() / linear_output->MetersPerUnit();
    const IAngularUnitPtr angular_source = source_unit_;
    const IAngularUnitPtr angular_output = output_unit_;
    if (angular_source && angular_output)
        return angular_source->RadiansPerUnit() / angular_output->RadiansPerUnit();
    throw velkor::exception(velkor::load_string(res::str::incompatible_units));
}

void UnitInplaceCalculator::run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor)
{
    added_.clear();
    try {
        TableConverter::run(tracker, progressor);
    } catch (...) {
        // The edit session inside TableConverter::run has already been unwound here, so the fields
        // are removed outside it.
        added_.remove_from(input_table());
        throw;
    }
}
