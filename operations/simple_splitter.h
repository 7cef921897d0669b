#pragma once
// Splitters that hand out the parts of a geometry collection one by one.
#include "operations/splitter.h"

class SimpleSplitter : public Splitter {
public:
    void reset() override;

protected:
    IGeometryPtr next_part() override;
    // The geometry handed out for a part.
    virtual IGeometryPtr wrap_part(IGeometry* part) = 0;

    long index = 0;
};

// The points of a multipoint.
class MultipointSplitter : public SimpleSplitter {
protected:
    IGeometryPtr wrap_part(IGeometry* part) override;
};

// The paths of a polyline, each as a polyline of its own.
class PolylineSplitter : public SimpleSplitter {
protected:
    IGeometryPtr next_part() override;
    IGeometryPtr wrap_part(IGeometry* part) override;
};
