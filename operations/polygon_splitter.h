#pragma once
// The exterior rings of a polygon, each handed out as a polygon with the
// interior rings that belong to it.
#include <vector>

#include "operations/splitter.h"

class IRing;

class PolygonSplitter : public Splitter {
public:
    PolygonSplitter();
    ~PolygonSplitter() override;
    void reset() override;

protected:
    IGeometryPtr next_part() override;

    long index = 0;
    std::vector<com::ptr<IRing>> exterior_rings;
};
