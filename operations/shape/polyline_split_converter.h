#pragma once
// Cuts every input polyline into several output polylines with the input's
// attributes: at every vertex, into pieces of a given length, into a given
// number of equal pieces, where the other lines of the layer cross it, or
// where the features of another layer cross it.
#include <cstdint>

#include "operations/decompose_converter.h"
#include "operations/null_shape_counter.h"

class PolylineSplitConverter : public DecomposeConverter {
public:
    enum SplitMethod : std::int32_t {
        AtVertices = 1,
        SpecifiedSegments = 2,  // "Split polylines into specified segments"
        EqualSegments = 3,  // "Split polylines into equal segments"
        AtIntersections = 4,
        ByOtherLayer = 5,
    };

    PolylineSplitConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    SplitMethod method = AtVertices;
    // In the units of the data.
    double segment_length = 0.0;
    std::int32_t segment_count = 0;
    // The constructor's flag, for the search of crossing lines.
    bool use_selection;
    // The polylines or polygons that cut the input with ByOtherLayer
    // (polygons cut along their boundaries).
    ConverterInput splitter_layer;
    bool use_selected_splitter_features = false;

    NullShapeCounter null_shapes;

protected:
    // A segment length that is not above zero, a ByOtherLayer split without
    // splitter layer and an unknown method are refused before any row is
    // read.
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;
};
