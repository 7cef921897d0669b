#pragma once
// A curve made of parts of segments: polylines and polygons.
#include "platform/geometry/icurve.h"

class IPolycurve;
VK_SMARTPTR(IPolycurve);

class IPolycurve : public virtual ICurve {
public:
    // Replaces each part by cubic Bezier segments through its vertices.
    // maxAllowableOffset 0 keeps every vertex.
    virtual void Smooth(double maxAllowableOffset) = 0;
    // Replaces curved segments by straight runs within maxDeviation (<= 0: a
    // thousandth of the envelope diagonal), and splits segments longer than
    // maxSegmentLength (<= 0: no splitting of straight segments).
    virtual void Densify(double maxSegmentLength, double maxDeviation) = 0;
};
