#pragma once
// An axis-aligned rectangle with optional Z and M ranges.
#include "platform/geometry/igeometry.h"

class IEnvelope : public virtual IGeometry {
public:
    virtual double XMin() = 0;
    virtual void put_XMin(double value) = 0;
    virtual double YMin() = 0;
    virtual void put_YMin(double value) = 0;
    virtual double XMax() = 0;
    virtual void put_XMax(double value) = 0;
    virtual double YMax() = 0;
    virtual void put_YMax(double value) = 0;
    virtual double ZMin() = 0;
    virtual void put_ZMin(double value) = 0;
    virtual double ZMax() = 0;
    virtual void put_ZMax(double value) = 0;
    virtual double MMin() = 0;
    virtual void put_MMin(double value) = 0;
    virtual double MMax() = 0;
    virtual void put_MMax(double value) = 0;
    // Width and Height are 0 for an empty envelope; setting them keeps the
    // centre.
    virtual double Width() = 0;
    virtual void put_Width(double value) = 0;
    virtual double Height() = 0;
    virtual void put_Height(double value) = 0;

    // The corners in any order; they are sorted.
    virtual void PutCoords(double xmin, double ymin, double xmax, double ymax) = 0;
    virtual void QueryCoords(double* xmin, double* ymin, double* xmax, double* ymax) = 0;
    // As a ratio, the width and height are multiplied by dx and dy around the
    // centre; otherwise each side moves out by dx and dy.
    virtual void Expand(double dx, double dy, bool asRatio) = 0;
    // Grows to hold `other` too (Z and M ranges as well).
    virtual void Union(IEnvelope* other) = 0;
    // Moves the centre to the point, keeping width and height.
    virtual void CenterAt(IPoint* point) = 0;
};
