#pragma once
// Writes perimeter, area, acres and hectares of each polygon, in the output
// unit, into fields of the same feature.
#include <string>

#include "operations/table/unit_inplace_calculator.h"

class AreaCalculator : public UnitInplaceCalculator {
public:
    AreaCalculator(const ConverterInput& input, bool selected_only);

    // Empty names are not written. Acres and hectares are written only when
    // the source unit is a linear one.
    std::wstring perimeter_field_name;
    std::wstring area_field_name;
    std::wstring acres_field_name;
    std::wstring hectares_field_name;

protected:
    // Throws velkor::exception for an input that holds no polygons and for
    // units that do not convert.
    std::unique_ptr<attribute_calculator> create_attribute_calculator() override;
};
