#pragma once
// Writes perimeter, area, acres and hectares of each polygon, in the output
// unit, into fields of the same feature.
#include <functional>
#include <string>
#include <vector>

#include "operations/table/unit_inplace_calculator.h"
#include "platform/geodatabase/shapefile/dbf_added_fields.h"

class AreaCalculator : public UnitInplaceCalculator {
public:
    AreaCalculator(const ConverterInput& input, bool selected_only);

    // Empty names are not written. Acres and hectares are written only when
    // the source unit is a linear one.
    std::wstring perimeter_field_name;
    std::wstring area_field_name;
    std::wstring acres_field_name;
    std::wstring hectares_field_name;

    // Set by a caller that writes the input's table whole (the copy of a
    // shapefile): where every field to write is new and plain, measured
    // from the stored polygons, the fields are not added to the table and
    // their values, one per record, go here instead.
    std::function<void(std::vector<gdb::AddedNumberField>)> write_new_fields;

protected:
    // Throws velkor::exception for an input that holds no polygons and for
    // units that do not convert.
    std::unique_ptr<attribute_calculator> create_attribute_calculator() override;
};
