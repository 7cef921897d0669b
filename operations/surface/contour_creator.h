#pragma once
// Traces the contour lines of a raster band at given heights and writes one
// polyline feature per line, with its height in a field.
#include <vector>

#include "platform/geodatabase/table.h"
#include "platform/raster/fwd.h"

namespace velkor {
class ProgressTracker;
}

class ContourCreator {
public:
    // value_field: the output field that receives each line's contour value
    // (as given, not scaled); a negative index writes none. The cell values
    // are multiplied by z_factor before they are compared with the values.
    ContourCreator(IRasterBand* band, IFeatureClass* output, long value_field, std::vector<double> values,
                   double z_factor);

    // Nothing happens without values. The lines of each value follow one
    // another, rings before open lines. Everything is written in one edit
    // operation: a failed or cancelled run leaves the output as it was
    // (shapefiles aside, which have no edit operations). Cancelling raises
    // velkor::OperationCancelledException.
    void run(velkor::ProgressTracker& tracker);

private:
    IRasterBandPtr band_;
    IFeatureClassPtr output_;
    long value_field_;
    std::vector<double> values_;
    double z_factor_;
};
