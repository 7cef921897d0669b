#pragma once
// Method 2 of Polygons2PolylinesConverter: each polygon's boundary cut
// where its neighbours run along it, every piece with the polygon's
// attributes.
#include <deque>

#include "operations/shape/multipart2singlepart_converter_oper.h"
#include "operations/shape/neighbour_search.h"

class Polygons2TwoAdjacentPolylinesConverterOper : public Multipart2SinglepartConverterOper {
public:
    explicit Polygons2TwoAdjacentPolylinesConverterOper(Multipart2SinglepartConverter& converter);

protected:
    void begin(IRow* row) override;
    // The rest of the boundary first, then the shared stretches from the
    // last neighbour back to the first.
    bool next(IRow* row) override;

private:
    NeighbourSearch neighbours_;
    std::deque<IGeometryPtr> pieces_;
};
