#pragma once
// The other polygons of the input that meet a shape, read while the run
// goes on, under the same selection rule as the input rows themselves.
#include <string>

#include "operations/shape/multipart_to_singlepart_converter.h"

class NeighbourSearch {
public:
    explicit NeighbourSearch(Multipart2SinglepartConverter& converter);

    // A cursor over the input rows, the polygon itself left out, whose
    // shapes intersect `shape`. Only their object ids and shapes are read.
    ICursorPtr open(IGeometry* shape, long long polygon_id);

private:
    Multipart2SinglepartConverter& converter_;
    std::wstring oid_field_;
    std::wstring shape_field_;
};
