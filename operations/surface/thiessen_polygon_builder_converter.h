#pragma once
// One Thiessen polygon per input point: the part of the points' bounding
// rectangle nearer to that point than to any other, carrying the point's
// mapped attributes and source ID. All points must be known before the
// first cell, so the input is read into memory first.
#include "operations/decompose_converter.h"

namespace velkor {
class Progressor;
}

class ThiessenPolygonBuilderConverter : public DecomposeConverter {
public:
    using DecomposeConverter::DecomposeConverter;

    // Writes the cells in one edit operation; a failure or a cancel
    // (velkor::OperationCancelledException) leaves the output as it was.
    // Rows without a point are skipped. Points that span no area (one
    // place, or all on one horizontal or vertical line) are refused with a
    // velkor::exception before anything is written. A progressor given is
    // the caller's; without one the run makes its own.
    void run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor = nullptr);

protected:
    // The run makes its own operator.
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr&) override { return nullptr; }

private:
    // Everything but the closing report, which follows the commit.
    void write_cells(velkor::ProgressTracker& tracker, velkor::Progressor* progressor);
};
