#pragma once
// In-place calculators that convert measures from the data's units into
// the units the user chose.
#include "operations/inplace_calculator.h"
#include "operations/table/added_fields.h"

VK_INTERFACE(IUnit);

namespace velkor {
class Progressor;
}

class UnitInplaceCalculator : public InplaceCalculator {
public:
    UnitInplaceCalculator(const ConverterInput& input, bool selected_only);
    ~UnitInplaceCalculator() override;

    // The unit of the data's coordinates, and the unit of the written values.
    void set_source_unit(IUnitPtr unit);
    void set_output_unit(IUnitPtr unit);
    const IUnitPtr& source_unit() const noexcept { return source_unit_; }
    const IUnitPtr& output_unit() const noexcept { return output_unit_; }

    // 1 without units; source over output metres (or radians) per unit.
    // Throws velkor::exception when a unit is missing or the two are not of
    // one kind.
    double conversion_factor() const;

    // TableConverter::run; the fields this run added to the input are taken
    // away again when it fails or is cancelled.
    void run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor = nullptr);

protected:
    long field_index(const std::wstring& name) { return added_.ensure(*this, name, esriFieldTypeDouble); }

private:
    IUnitPtr source_unit_;
    IUnitPtr output_unit_;
    added_fields added_;
};
