#pragma once
// Fills a raster band with a surface interpolated from lines and points
// that carry their heights in a field: every vertex goes into a constrained
// Delaunay triangulation, each line as a chain of constraint edges, and
// every cell takes the height of the triangle plane at its centre.
#include "platform/geodatabase/table.h"
#include "platform/raster/fwd.h"

namespace velkor {

class ProgressTracker;

class ConstrainedTriangulator {
public:
    // z_field: the source field holding each feature's height; negative
    // gives every vertex the height 0.
    ConstrainedTriangulator(IFeatureClass* source, long z_field, IRasterBand* band);

    // Cells outside the triangles get the band's NoData value (set to the
    // lowest value of the pixel type when the band has none). A height
    // that is no number (NULL) raises the conversion's _com_error; a source
    // without three vertices off one line raises velkor::exception; a
    // cancel raises OperationCancelledException. The band is written only
    // at the end.
    void run(ProgressTracker& tracker);

private:
    IFeatureClassPtr source_;
    long z_field_;
    IRasterBandPtr band_;
};

// The grid size limit a Create Grid dialog accepts: 2 to 8192.
int clamp_grid_size(int size);

}  // namespace velkor
