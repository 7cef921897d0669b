#pragma once
// The operator of the in-place calculators: each feature is calculated and
// written back through the update cursor it came from.
#include "operations/attribute_calculator.h"
#include "operations/table_converter.h"

class Updater : public TableConverter::Operator {
public:
    Updater(attribute_calculator& calculator, ICursorPtr update_cursor);

    // E_POINTER for a row that is no feature.
    void process(IRow* row) override;
    std::wstring progress_text(long row_count) const override;

private:
    attribute_calculator& calculator_;
    ICursorPtr update_cursor_;
};
