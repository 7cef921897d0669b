#pragma once
// A one-dimensional geometry measured along its length.
#include "platform/geometry/igeometry.h"

enum esriSegmentExtension {
    esriNoExtension = 0,
    esriExtendTangentAtFrom = 1,
    esriExtendTangentAtTo = 2,
    esriExtendTangents = 3,
};

class ICurve;
VK_SMARTPTR(ICurve);
class ILine;

class ICurve : public virtual IGeometry {
public:
    virtual double Length() = 0;
    virtual IPointPtr FromPoint() = 0;
    virtual IPointPtr ToPoint() = 0;
    virtual bool IsClosed() = 0;
    // The point at `distance` along the curve (a ratio of the length when
    // asRatio). Without extension the distance is clamped to the curve.
    virtual void QueryPoint(esriSegmentExtension extension, double distance, bool asRatio, IPoint* out) = 0;
    // A line of `length` starting at that point in the curve's direction.
    virtual void QueryTangent(esriSegmentExtension extension, double distance, bool asRatio, double length,
                              ILine* out) = 0;
    // The part of the curve between two distances (or ratios), as a curve of
    // the same family (a polyline for a polygon).
    virtual ICurvePtr GetSubcurve(double fromDistance, double toDistance, bool asRatio) = 0;
    virtual void ReverseOrientation() = 0;
};
