#pragma once
// Turns polygons into polylines along their boundaries: every ring on its
// own (method 0); boundaries shared by neighbours written once, with the
// object ids on both sides in "LEFT_FID" and "RIGHT_FID" (method 1); or each
// polygon's boundary cut where neighbours touch it, with that polygon's
// attributes, so that a shared stretch comes out twice (method 2).
#include <cstddef>
#include <cstdint>

#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/neighbour_boundaries.h"

class Polygons2PolylinesConverter : public Multipart2SinglepartConverter {
public:
    Polygons2PolylinesConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    // The user's "Split adjacent polylines" choice; only the method decides.
    bool split_adjacent = false;
    // 0 no splitting, 1 one shared polyline with left and right ids, 2 two
    // polylines per shared stretch; any other value is taken as 0.
    std::int32_t adjacency_method = 0;
    // Bytes of the neighbours' coordinates that methods 1 and 2 keep in
    // memory; the rest wait in a scratch file.
    std::size_t boundary_memory = NeighbourBoundaries::default_memory_limit;

protected:
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
};
