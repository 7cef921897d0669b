#pragma once
// The operator of the in-place calculators: each feature is calculated and
// written back through the update cursor it came from.
#include "operations/attribute_calculator.h"
#include "operations/table_converter.h"

class Updater : public TableConverter::Operator {
public:
    // The cursor updates the table's rows, or the selection's when one is given.
    Updater(attribute_calculator& calculator, ICursorPtr update_cursor, ITablePtr table = nullptr,
            ISelectionSetPtr selection = nullptr);

    // E_POINTER for a row that is no feature.
    void process(IRow* row) override;
    bool process_all(velkor::Progressor* progressor) override;
    std::wstring progress_text(long row_count) const override;

private:
    attribute_calculator& calculator_;
    ICursorPtr update_cursor_;
    ITablePtr table_;
    ISelectionSetPtr selection_;
};
