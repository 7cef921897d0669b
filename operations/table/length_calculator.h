#pragma once
// Writes the length of each polyline, in the output unit, into a field of
// the same feature.
#include <string>

#include "operations/table/unit_inplace_calculator.h"

class LengthCalculator : public UnitInplaceCalculator {
public:
    LengthCalculator(const ConverterInput& input, bool selected_only);

    // Empty: no length is written.
    std::wstring length_field_name;

protected:
    // Throws velkor::exception for an input that holds no polylines and for
    // units that do not convert.
    std::unique_ptr<attribute_calculator> create_attribute_calculator() override;
};
