#pragma once
// Decomposing converters that write every input row once, in the order of
// key fields: the rows are read once with their keys and sorted first (see
// sorted_rows), then each row is converted in its turn.
#include <vector>

#include "operations/decompose_converter.h"
#include "operations/table/sorted_rows.h"

namespace velkor {
class Progressor;
}

class SortingConverter : public DecomposeConverter {
public:
    using DecomposeConverter::DecomposeConverter;

    // Used instead of TableConverter::run. The progressor (the caller's, or
    // one made from the tracker) gets the operator's text and the row count
    // as its range; it stands still while the keys are read and sorted and
    // moves by one per row written. Everything is written in one edit
    // operation, discarded on failure or cancel.
    void run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor = nullptr);

protected:
    virtual std::vector<sort_field> sort_order() const = 0;
    // Rows whose keys are equal are further split into groups of equal
    // shapes (each containing the other).
    virtual bool groups_by_shape() const { return false; }
    // Called once the keys are read, before any row is written.
    virtual void keys_read() {}
    // Whether group_begins is wanted: called before the first row of each
    // group of rows with equal keys (and equal shapes when grouping by
    // shape).
    virtual bool numbers_groups() const { return false; }
    virtual void group_begins() {}
};
