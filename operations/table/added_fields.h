#pragma once
// The fields an in-place calculator added to its input, so that a run that
// fails or is cancelled can take them away again.
#include <string>
#include <vector>

#include "operations/inplace_calculator.h"

class added_fields {
public:
    // The calculator's output field index of the name, remembering the
    // name when the field did not exist before.
    long ensure(InplaceCalculator& calculator, const std::wstring& name, esriFieldType type);
    // Deletes the remembered fields from the table; failures are left alone
    // (the run's own failure is what the caller reports).
    void remove_from(ITable* table) noexcept;
    void clear() noexcept { names_.clear(); }

private:
    std::vector<std::wstring> names_;
};
