#pragma once
// Writes the X, Y and Z of one chosen point of each feature into fields of
// the same feature, as numbers or, for geographic coordinates when asked,
// as degrees-minutes-seconds texts.
#include <cstdint>
#include <string>

#include "operations/inplace_calculator.h"
#include "operations/table/added_fields.h"

namespace velkor {
class Progressor;
}

class XYCalculator : public InplaceCalculator {
public:
    enum ConvertAngularUnitsMode { DMS = 0, DDM = 1 };

    XYCalculator(const ConverterInput& input, bool selected_only);

    // Empty names are not written.
    std::wstring x_field_name;
    std::wstring y_field_name;
    std::wstring z_field_name;
    // Geographic X and Y as texts in `angular_format` (fields of text type).
    bool convert_angular_units = false;
    // velkor::location_center_point, location_from_point, ...
    std::int32_t point_location = 1;
    ConvertAngularUnitsMode angular_format = DMS;

    // Features whose coordinates were written as 0: the shape gave no
    // point, or an empty one. Grows during a run.
    std::int32_t invalid_count = 0;
    // Features left unchanged because their point could not be computed.
    std::int32_t unlocated_count = 0;

    // TableConverter::run; the fields this run added to the input are taken
    // away again when it fails or is cancelled.
    void run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor = nullptr);

    // The field index of the name, adding a missing field.
    long field_index(const std::wstring& name, esriFieldType type) { return added_.ensure(*this, name, type); }

protected:
    // Throws velkor::exception "Unsupported shape type" for an input that is
    // not a point, multipoint, polyline or polygon class.
    std::unique_ptr<attribute_calculator> create_attribute_calculator() override;
    // Warns about the features counted above.
    void report(velkor::ProgressTracker& tracker) override;

private:
    added_fields added_;
};
